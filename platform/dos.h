// DOS in the PC's vectors (int 21h, int 20h): files over the drive mapping,
// find first/next, drive and directory, time, vectors, memory blocks with
// their control-block chain, program segment prefixes, file-control-block
// parsing, exec, exit and terminate-and-stay-resident.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registers.h"

namespace pc {

class Pc;
class DriveMap;

// A program that runs on the PC: it returns its exit code, or ends through a
// DOS service (exit, stay resident), which throws ProcessEnd.
using ProgramMain = std::function<int(Pc&)>;

// DOS error numbers that the services return in AX with the carry flag set.
namespace doserr {
constexpr uint16_t invalidFunction = 1, fileNotFound = 2, pathNotFound = 3, tooManyFiles = 4,
                   accessDenied = 5, invalidHandle = 6, mcbDestroyed = 7, notEnoughMemory = 8,
                   invalidBlock = 9, badEnvironment = 10, badFormat = 11, invalidAccess = 12,
                   invalidDrive = 15, currentDirectory = 16, noMoreFiles = 18, diskFull = 39,
                   fileExists = 80;
}

// How a process ended, as function 4Dh reports it.
struct ProcessResult {
  uint8_t code = 0;
  bool resident = false;
};

class Dos {
 public:
  explicit Dos(Pc& pc);
  ~Dos();

  DriveMap& drives() { return *drives_; }
  // The host directory that DOS's current directory maps to; child processes
  // start there.
  std::string hostCurrentDirectory() const;
  // The host's path for a DOS name, for messages a program leaves for the host
  // (a compiler's FILE:LINE); the DOS name itself when it cannot be mapped.
  std::string hostName(std::string_view dosPath) const;
  // The strings that follow COMSPEC in every environment block made for a new
  // process (NAME=value each); PATH=C:\ and PROMPT=$P$G at start.
  void setEnvironment(std::vector<std::string> strings);
  const std::vector<std::string>& environment() const;

  // --- Processes ---
  // Asked on every hooked interrupt (the handler's owner), so kept inline.
  uint16_t currentPsp() const { return *currentPsp_; }
  // Makes a program block with its environment block (the PC's environment
  // strings, COMSPEC=C:\COMMAND.COM first) and a prefix holding the command
  // tail (cut to 126 characters) and two parsed file control blocks; the block
  // is the largest free one, as DOS gives a .COM program. Returns the prefix
  // segment, or nothing when memory is short.
  std::optional<uint16_t> createProcess(const std::string& programPath, const std::string& tail);
  // Runs a program as the current process in the block made by createProcess.
  // Returns how it ended; a resident process keeps its memory (resized to the
  // paragraphs asked for) and its handlers, everything else is released.
  ProcessResult runProcess(uint16_t psp, const ProgramMain& main);
  // A resident program ended itself from inside one of its handlers (int 20h
  // or 4Ch with its own prefix while another program runs).
  void endResident(uint16_t psp);
  // Runs a program file through exec (function 4Bh): C:\COMMAND.COM runs the
  // host shell; "/C text" as the tail runs that command. Returns the DOS error
  // (0 on success) and puts the child's result where 4Dh finds it.
  uint16_t exec(const std::string& programPath, const std::string& tail);
  ProcessResult lastResult() const;
  // The disk transfer area (PSP:80h of the current process by default).
  FarPtr dta() const;

  // --- Memory blocks, in paragraphs ---
  std::optional<uint16_t> allocate(uint16_t paragraphs, uint16_t owner);  // segment after the MCB
  uint16_t release(uint16_t segment);                                     // DOS error or 0
  uint16_t resize(uint16_t segment, uint16_t paragraphs);                 // DOS error or 0
  uint16_t largestFree() const;

 private:
  void int21(Regs& r);
  void int20(Regs& r);

  Pc& pc_;
  std::unique_ptr<DriveMap> drives_;
  struct State;
  std::unique_ptr<State> state_;
  const uint16_t* currentPsp_ = nullptr;  // into *state_
};

}  // namespace pc
