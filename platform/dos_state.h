// What the DOS services keep between calls, shared by the files that
// implement them (dos_*.cpp), and the small helpers they all use.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_handles.h"
#include "platform/dos_memory.h"
#include "platform/dos_search.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace pc {

class DriveMap;

struct DosState {
  DosState(Pc& pc, DriveMap& drives);

  Pc& pc;
  Memory& memory;
  DriveMap& drives;
  Console console;  // DOS standard output
  MemoryArena arena;
  HandleTable handles;
  SearchTable searches;
  FarPtr dta;
  uint16_t currentPsp = 0;
  // The processes started and not yet ended, innermost last, each with the
  // current process and DTA to go back to.
  struct Running {
    uint16_t psp;
    uint16_t parentPsp;
    FarPtr parentDta;
  };
  std::vector<Running> running;
  std::set<uint16_t> resident;
  ProcessResult lastResult;
  // Strings after COMSPEC in every new environment block.
  std::vector<std::string> environment;
  // The rest of a line read from the keyboard through handle 0.
  std::string pendingLine;
  // The scan code of an extended key, for the next character read.
  std::optional<uint8_t> pendingScan;
  bool breakChecking = false;
};

// --- Result conventions ---
inline void succeed(Regs& r) {
  r.setCarry(false);
}
inline void fail(Regs& r, uint16_t error) {
  r.ax = error;
  r.setCarry(true);
}
// Fails with `error`, or succeeds when it is 0.
inline void finish(Regs& r, uint16_t error) {
  if (error)
    fail(r, error);
  else
    succeed(r);
}

// The DOS error number for a host errno value (0 for none), and finish() with it.
uint16_t dosErrorOf(int hostError);
inline void finishHost(Regs& r, int hostError) {
  finish(r, dosErrorOf(hostError));
}

// A zero-terminated name in PC memory (at most 128 bytes, as DOS takes).
std::string nameAt(const DosState& s, uint16_t segment, uint16_t offset);

// DOS packed dates (year - 1980 in bits 9-15, month, day) and times (hour in
// bits 11-15, minute, seconds / 2) of host times; years before 1980 give 1980-01-01.
struct DosStamp {
  uint16_t date = 0, time = 0;
};
DosStamp dosStampOf(int64_t secondsSinceEpoch);
int64_t secondsOf(DosStamp stamp);

// --- Console and keyboard, through the BIOS and the DOS console ---
void consoleWrite(DosState& s, std::string_view bytes);
// The next character from the keyboard (int 16h): an extended key gives 0,
// then its scan code at the next call.
uint8_t readKeyboardChar(DosState& s);
bool keyboardHasChar(DosState& s);
// Line input with editing and echo into at most `max` characters (without
// the CR that ends it); returns the characters.
std::string readLine(DosState& s, size_t max);
void printByte(DosState& s, uint8_t byte);

// --- Processes ---
// A program block of 64 KB at least, as DOS gives a .COM program.
constexpr uint16_t kComProgramParagraphs = 0x1000;
// Makes a program block with environment and prefix; nothing when the largest
// free block is below `minimumParagraphs`. `environmentFrom` names an
// environment block to copy (0: the PC's own strings).
struct NewProcess {
  std::string programPath;  // DOS name; made a full name in capitals
  std::string tail;         // command tail text (cut to 126 characters)
  uint16_t environmentFrom = 0;
  std::optional<FarPtr> fcb1, fcb2;  // FCBs to copy; parsed from the tail when absent
  uint16_t minimumParagraphs = 0x10;
};
std::optional<uint16_t> makeProcess(DosState& s, const NewProcess& request);
// Makes `psp` the current process (its DTA at PSP:80h) / goes back to its parent.
void enterProcess(DosState& s, uint16_t psp);
void leaveProcess(DosState& s, uint16_t psp);
// Frees a process's memory blocks and closes its files.
void releaseProcess(DosState& s, uint16_t psp);
uint16_t execProgram(DosState& s, const NewProcess& request);
ProcessResult runProgramIn(DosState& s, uint16_t psp, const ProgramMain& main);

// --- Program segment prefix ---
namespace psp {
constexpr uint16_t int20 = 0x00, memoryTop = 0x02, terminateVector = 0x0A, breakVector = 0x0E,
                   errorVector = 0x12, parent = 0x16, handles = 0x18, environment = 0x2C,
                   handleCount = 0x32, handlePointer = 0x34, dosCall = 0x50, fcb1 = 0x5C,
                   fcb2 = 0x6C, tailLength = 0x80, tail = 0x81;
constexpr size_t maxTail = 126;
}  // namespace psp

}  // namespace pc
