// The command channel: the filter in front of the BIOS video (int 10h) or
// printer (int 17h) service that swallows lead-in sequences, collects the
// command text and runs the interpreter inside the interrupt.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/registers.h"

namespace mirtax {

enum class ChannelVariant : uint8_t { video, printer };

constexpr uint8_t leadInCharacter = 0xFF;
constexpr uint8_t commandTerminator = '/';
constexpr uint16_t commandBufferSize = 64;
constexpr uint16_t maxCopiedStackWords = 64;
// From the handler entry to the byte holding the lead-in character: a short
// jump (2 bytes), the length-prefixed "MIRTAX" (7 bytes), then the body's
// body's opening "cmp al, imm8", whose immediate is the lead-in.
constexpr uint16_t leadInDisplacement = 0x0A;

// The caller's registers when a command completes; the screen side also uses
// it as scratch for its own BIOS calls during a command.
struct RegisterRecord {
  uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;
};

// Where the handler and the loader's own stack lie in PC memory.
struct ChannelPlacement {
  uint16_t psp = 0;           // owner of the handler
  pc::FarPtr entry;           // handler entry, inside the loader's code
  uint16_t stackSegment = 0;  // the loader's own stack
  uint16_t stackTop = 0;      // initial stack pointer there
};

using CommandProcedure = void (*)();

// The interpreter (takes the text, then clears it) and the removal run when
// the terminate flag is found set after a command.
void setInterpreter(CommandProcedure interpreter);
void setRemoval(CommandProcedure removal);

// Hooks int 10h (video) or int 17h (printer) through DOS 35h/25h, saving the
// previous vector. Clears the channel state, busy flag and terminate flag.
void installChannel(ChannelVariant variant, const ChannelPlacement& placement);
// Puts the saved vector back (DOS 25h) and drops the handler.
void uninstallChannel();
// Uninstalls the channel once the call now running has given the caller its
// registers and stack back (the removal in child mode, which returns).
void uninstallAfterThisCall();

uint8_t hookedInterrupt();
// Whether the hooked vector still holds the handler's entry (DOS 35h): when
// another program has taken the interrupt over since, it chains to the
// handler, and the loader must not leave.
bool vectorStillOurs();
pc::FarPtr savedVector();
pc::FarPtr handlerEntry();
uint16_t leadInLocation();

// The handler bodies, as the vector runs them.
void videoFilter(pc::Regs& r);
// Whether plain text written now would pass the video filter unchanged, and
// to where (the platform's console asks before it writes a run directly).
bool passesPlainRun(std::string_view run, pc::FarPtr& passedTo);
void printerFilter(pc::Regs& r);

uint8_t channelState();
bool channelBusy();
std::string_view commandText();
uint16_t commandCount();
// Empties the buffer to 64 zero bytes and sets the count to 0.
void clearCommand();

void requestTermination();
bool terminationRequested();

RegisterRecord& registerRecord();
uint16_t copiedStackWords();

}  // namespace mirtax
