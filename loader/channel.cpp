/*
 * Filters characters on their way to the BIOS and runs the commands embedded among them.
 * installChannel saves the old vector and hooks videoFilter or printerFilter; both count lead-ins
 * in state and after two hand characters to collect, which fills buffer until a terminator or a
 * full buffer leads to executeCommand. That saves the caller's registers and stack words, runs the
 * interpreter and puts them back. All of this shares one set of variables, so there is one channel
 * at a time.
 */
#include "loader/channel.h"

#include <array>

#include "loader/machine.h"
#include "platform/pc.h"

namespace mirtax {

namespace {

// Installation state shared with start-up and removal.
uint8_t state = 0;
// Set while a command runs, so that a command completed in the meantime is not run inside it.
bool busy = false;
// Raised during a command and read once the interpreter has returned; only installChannel lowers
// it.
bool terminate = false;
uint8_t hooked = 0x10;
pc::FarPtr saved;
pc::FarPtr entry;
ChannelPlacement placement;
bool installed = false;
bool uninstallPending = false;

std::array<char, commandBufferSize> buffer{};
uint16_t count = 0;

RegisterRecord record{};
uint16_t callerStackSegment = 0;
uint16_t copiedWords = 0;
// Where on the loader's stack the copies of AX..ES and the caller's words went.
uint16_t registerCopyAt = 0;
uint16_t stackCopyAt = 0;

CommandProcedure interpreter = nullptr;
CommandProcedure removal = nullptr;

constexpr uint8_t videoSetCursor = 0x02;
constexpr uint8_t videoWriteCharAttr = 0x09;
constexpr uint8_t videoWriteChar = 0x0A;
constexpr uint8_t videoTeletype = 0x0E;
constexpr uint8_t videoGetMode = 0x0F;
constexpr uint8_t printerPrint = 0x00;

// The machine the vector was hooked on, kept so that passing a call on costs
// no lookup.
pc::Pc* hookedMachine = nullptr;

inline void passOn(pc::Regs& r) {
  hookedMachine->callFar(saved, r);
}

void saveRecord(const pc::Regs& r) {
  record = {r.ax, r.bx, r.cx, r.dx, r.bp, r.si, r.di, r.ds, r.es, r.flags};
}

void loadRecord(pc::Regs& r) {
  r.ax = record.ax;
  r.bx = record.bx;
  r.cx = record.cx;
  r.dx = record.dx;
  r.bp = record.bp;
  r.si = record.si;
  r.di = record.di;
  r.ds = record.ds;
  r.es = record.es;
  r.flags = record.flags;
}

// Pushes AX..ES and up to 64 words of the caller's stack onto the loader's own.
void saveCallerStack(const pc::Regs& r) {
  pc::Memory& m = machine().memory();
  const uint16_t ss = placement.stackSegment;
  callerStackSegment = r.ss;
  // A caller already on the loader's stack has live words above its SP, so the copies go below
  // them; otherwise they start at the top.
  uint16_t sp = r.ss == ss ? r.sp : placement.stackTop;
  for (uint16_t value : {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.ds, r.es}) {
    sp = uint16_t(sp - 2);
    m.setWord(ss, sp, value);
  }
  registerCopyAt = sp;
  // Keeps the copy from wrapping past the end of the caller's segment: with SP at FFF0h only 8
  // words are taken, with SP at 0 the full 64.
  const uint32_t toSegmentEnd = (0x10000u - r.sp) / 2;
  copiedWords = uint16_t(toSegmentEnd < maxCopiedStackWords ? toSegmentEnd : maxCopiedStackWords);
  for (uint16_t i = 0; i < copiedWords; ++i) {
    sp = uint16_t(sp - 2);
    m.setWord(ss, sp, m.word(r.ss, uint16_t(r.sp + 2 * i)));
  }
  stackCopyAt = sp;
}

void restoreCallerStack(pc::Regs& r) {
  pc::Memory& m = machine().memory();
  const uint16_t ss = placement.stackSegment;
  for (uint16_t i = 0; i < copiedWords; ++i) {
    // The first word copied lies just below the registers and later ones further down, so this
    // walks downwards while the caller's stack is filled upwards.
    uint16_t from = uint16_t(registerCopyAt - 2 * (i + 1));
    m.setWord(callerStackSegment, uint16_t(r.sp + 2 * i), m.word(ss, from));
  }
  // AX was pushed first and ES last, so reading upwards from here meets them in reverse order.
  uint16_t at = registerCopyAt;
  for (uint16_t* reg : {&r.es, &r.ds, &r.di, &r.si, &r.dx, &r.cx, &r.bx, &r.ax}) {
    *reg = m.word(ss, at);
    at = uint16_t(at + 2);
  }
}

void refuseInGraphicsMode() {
  for (int i = 0; i < 50; ++i) {
    machine().tone(100, 5);
    machine().delay(5);
  }
  // No interpreter runs in this case, so the text has to be dropped here or the next command would
  // be added to it.
  clearCommand();
}

void executeCommand(pc::Regs& r) {
  const uint16_t callerFlags = r.flags;
  saveRecord(r);
  if (busy) {
    loadRecord(r);
    return;
  }
  saveCallerStack(r);
  busy = true;
  // With state at 0, ordinary text the interpreter writes through the hooked interrupt goes on to
  // the BIOS instead of into the buffer.
  state = 0;

  pc::Regs mode;
  mode.ax = uint16_t(videoGetMode << 8);
  machine().interrupt(0x10, mode);
  // Modes 4 to 6 are the CGA graphics modes.
  if (mode.al() >= 4 && mode.al() <= 6)
    refuseInGraphicsMode();
  else if (interpreter)
    interpreter();
  else
    clearCommand();

  if (terminate && removal) removal();
  busy = false;

  // The record may have served as scratch during the command, so the stack copy then overwrites
  // every general and segment register but BP, and the flags come from callerFlags.
  loadRecord(r);
  restoreCallerStack(r);
  r.flags = uint16_t(callerFlags | pc::flag::interrupt);
  // After the caller's words are back: the copy may cover the vector table.
  if (uninstallPending) uninstallChannel();
}

// State 3 (video) or 2 (printer): store the character or finish the command.
inline void collect(pc::Regs& r) {
  // Once 64 characters are held, the next one runs the command whatever it is, and is itself not
  // stored.
  if (r.al() != commandTerminator && count < commandBufferSize) {
    buffer[count++] = char(r.al());
    return;
  }
  executeCommand(r);
}

// The lead-in is the byte at index 10, which leadInLocation finds through leadInDisplacement; the
// two must change together.
void writeEntryCode(pc::FarPtr at) {
  pc::Memory& m = machine().memory();
  static constexpr uint8_t code[] = {0xEB, 0x07, 0x06,           'M', 'I', 'R', 'T', 'A',
                                     'X',  0x3C, leadInCharacter};
  for (uint16_t i = 0; i < sizeof code; ++i)
    m.setByte(at.segment, uint16_t(at.offset + i), code[i]);
}

}  // namespace

void setInterpreter(CommandProcedure procedure) {
  interpreter = procedure;
}
void setRemoval(CommandProcedure procedure) {
  removal = procedure;
}

// Plain text, written while no lead-in is pending, goes on unchanged, one
// teletype call a character: the platform's console may then write it the
// BIOS's way without the calls.
bool passesPlainRun(std::string_view run, pc::FarPtr& passedTo) {
  if (state != 0 || run.find(char(leadInCharacter)) != std::string_view::npos) return false;
  passedTo = saved;
  return true;
}

void videoFilter(pc::Regs& r) {
  const uint8_t function = r.ah();
  if (function == videoSetCursor) {
    // Command text is not shown, so the cursor moves that go with it are swallowed too.
    if (state == 3) return;
    // The two lead-ins never reached the screen, so a caller counting columns is two ahead: DX
    // 050Ch becomes 050Ah.
    if (state == 2) r.dx = uint16_t(r.dx - 2);
    passOn(r);
    return;
  }
  if (function != videoWriteCharAttr && function != videoWriteChar && function != videoTeletype) {
    passOn(r);
    return;
  }
  if (state < 2) {
    if (r.al() == leadInCharacter) {
      ++state;
      return;
    }
    // Only lead-ins in a row count; an ordinary character after a single one starts the count
    // afresh.
    state = 0;
    passOn(r);
    return;
  }
  // State 3 marks that text has begun, which makes later cursor moves vanish rather than shift by
  // two.
  state = 3;
  collect(r);
}

void printerFilter(pc::Regs& r) {
  if (r.ah() != printerPrint) {
    passOn(r);
    return;
  }
  // Tested before the state, so unlike in the video filter a lead-in never enters the buffer.
  if (r.al() == leadInCharacter) {
    state = uint8_t(state + 1);
    return;
  }
  if (state != 2) {
    state = 0;
    passOn(r);
    return;
  }
  collect(r);
}

void installChannel(ChannelVariant variant, const ChannelPlacement& where) {
  // Hooking twice would save this handler's own entry as the previous vector, and passing a call
  // on would then come back here.
  if (installed) uninstallChannel();
  placement = where;
  state = 0;
  busy = false;
  terminate = false;
  uninstallPending = false;
  clearCommand();
  hooked = variant == ChannelVariant::video ? 0x10 : 0x17;

  pc::Regs r;
  // DOS 35h takes the interrupt number in AL, so AX is 3510h for video, and returns the vector in
  // ES:BX.
  r.ax = uint16_t(0x3500 | hooked);
  machine().interrupt(0x21, r);
  saved = {r.es, r.bx};
  hookedMachine = &machine();

  writeEntryCode(where.entry);
  entry = machine().addHandler(variant == ChannelVariant::video ? videoFilter : printerFilter,
                               where.psp, where.entry);
  if (variant == ChannelVariant::video) machine().setPlainRunCheck(entry, passesPlainRun);
  r = {};
  r.ax = uint16_t(0x2500 | hooked);
  r.ds = entry.segment;
  r.dx = entry.offset;
  machine().interrupt(0x21, r);
  installed = true;
}

void uninstallChannel() {
  // Without a hook in place, saved is empty or out of date and must not be written to the vector.
  if (!installed) return;
  pc::Regs r;
  r.ax = uint16_t(0x2500 | hooked);
  r.ds = saved.segment;
  r.dx = saved.offset;
  machine().interrupt(0x21, r);
  machine().removeHandler(entry);
  installed = false;
  uninstallPending = false;
}

void uninstallAfterThisCall() {
  uninstallPending = true;
}

uint8_t hookedInterrupt() {
  return hooked;
}
bool vectorStillOurs() {
  if (!installed) return false;
  pc::Regs r;
  r.ax = uint16_t(0x3500 | hooked);
  machine().interrupt(0x21, r);
  return pc::FarPtr{r.es, r.bx} == entry;
}
pc::FarPtr savedVector() {
  return saved;
}
pc::FarPtr handlerEntry() {
  return entry;
}
uint16_t leadInLocation() {
  return uint16_t(entry.offset + leadInDisplacement);
}

uint8_t channelState() {
  return state;
}
bool channelBusy() {
  return busy;
}
// The view points into buffer, so it must be used before clearCommand zeroes the characters.
std::string_view commandText() {
  return {buffer.data(), count};
}
uint16_t commandCount() {
  return count;
}
void clearCommand() {
  buffer.fill(0);
  count = 0;
}

void requestTermination() {
  terminate = true;
}
bool terminationRequested() {
  return terminate;
}

RegisterRecord& registerRecord() {
  return record;
}
uint16_t copiedStackWords() {
  return copiedWords;
}

}  // namespace mirtax
