#include "loader/child.h"

#include "loader/console.h"
#include "loader/machine.h"
#include "loader/screen_model.h"

namespace mirtax {

namespace {

constexpr uint16_t kEnvironmentSegmentAt = 0x2C;  // in the program segment prefix
constexpr uint16_t kEnvironmentScanLimit = 0x8000;
constexpr uint16_t kMonoPagesDuringChild = 1024;  // paragraphs, for the three page buffers
constexpr size_t kQuoteSearch = 64;
constexpr size_t kFcbBytes = 37;

// The start request's parts in the loader's stack segment, from requestOffset.
namespace request {
constexpr uint16_t programName = 0x00;  // 66 characters and a zero
constexpr uint16_t commandTail = 0x44;  // length, 66 characters, CR
constexpr uint16_t firstFcb = 0x88;
constexpr uint16_t secondFcb = 0xAE;
constexpr uint16_t parameterBlock = 0xD4;  // 14 bytes
constexpr uint16_t size = 0xE2;
}  // namespace request

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

void dos(pc::Regs& r) {
  machine().interrupt(0x21, r);
}

void writeBytes(uint16_t segment, uint16_t offset, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    machine().memory().setByte(segment, uint16_t(offset + i), uint8_t(bytes[i]));
}

void zeroBytes(uint16_t segment, uint16_t offset, size_t count) {
  for (size_t i = 0; i < count; ++i) machine().memory().setByte(segment, uint16_t(offset + i), 0);
}

// DOS 29h with AL = 01h (skip leading separators) from DS:SI into ES:DI;
// returns where the parse stopped.
uint16_t parseFcb(uint16_t segment, uint16_t from, uint16_t fcb) {
  pc::Regs r;
  r.ax = 0x2901;
  r.ds = segment;
  r.si = from;
  r.es = segment;
  r.di = fcb;
  dos(r);
  return r.si;
}

// Lays out program name, tail, both FCBs and the parameter block of 4Bh.
void buildStartRequest(const ChildRun& run, std::string_view line) {
  pc::Memory& m = machine().memory();
  const uint16_t seg = run.placement.stackSegment;
  const uint16_t base = run.requestOffset;
  zeroBytes(seg, base, request::size);

  size_t blank = line.find(' ');
  std::string_view name = line.substr(0, blank);
  std::string_view tail = blank == std::string_view::npos ? std::string_view{} : line.substr(blank);
  writeBytes(seg, uint16_t(base + request::programName), name);
  m.setByte(seg, uint16_t(base + request::commandTail), uint8_t(tail.size()));
  writeBytes(seg, uint16_t(base + request::commandTail + 1), tail);
  m.setByte(seg, uint16_t(base + request::commandTail + 1 + tail.size()), 0x0D);

  const uint16_t tailText = uint16_t(base + request::commandTail + 1);
  zeroBytes(seg, uint16_t(base + request::firstFcb), kFcbBytes);
  zeroBytes(seg, uint16_t(base + request::secondFcb), kFcbBytes);
  uint16_t stopped = parseFcb(seg, tailText, uint16_t(base + request::firstFcb));
  parseFcb(seg, stopped, uint16_t(base + request::secondFcb));

  const uint16_t block = uint16_t(base + request::parameterBlock);
  m.setWord(seg, block, m.word(run.psp, kEnvironmentSegmentAt));
  m.setFarPtr(seg, uint16_t(block + 2), {seg, uint16_t(base + request::commandTail)});
  m.setFarPtr(seg, uint16_t(block + 6), {seg, uint16_t(base + request::firstFcb)});
  m.setFarPtr(seg, uint16_t(block + 10), {seg, uint16_t(base + request::secondFcb)});
}

void resizeOwnBlock(const ChildRun& run) {
  pc::Regs r;
  r.setAh(0x4A);
  r.es = run.psp;
  r.bx = run.programParagraphs;
  if (!colourMode()) r.bx = uint16_t(r.bx + kMonoPagesDuringChild);
  dos(r);  // the outcome does not matter: the child gets what is free
}

// Returns true when DOS started it (and it has ended).
bool startCommandProcessor(const ChildRun& run) {
  const uint16_t seg = run.placement.stackSegment;
  pc::Regs r;
  r.ax = 0x4B00;
  r.ds = seg;
  r.dx = uint16_t(run.requestOffset + request::programName);
  r.es = seg;
  r.bx = uint16_t(run.requestOffset + request::parameterBlock);
  r.ss = seg;
  r.sp = run.requestOffset;
  // DOS does not keep the stack registers across a program start.
  const uint16_t savedSs = r.ss, savedSp = r.sp;
  dos(r);
  r.ss = savedSs;
  r.sp = savedSp;
  return !r.carry();
}

// The child's return code (DOS 4Dh).
uint8_t childReturnCode() {
  pc::Regs r;
  r.setAh(0x4D);
  dos(r);
  return r.al();
}

}  // namespace

ChildCommand childCommandOf(std::string_view commandLine) {
  ChildCommand joined;
  size_t i = 0;
  while (i < commandLine.size() && !joined.full()) {
    while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
    size_t start = i;
    while (i < commandLine.size() && !isBlank(commandLine[i])) ++i;
    if (i == start) break;
    joined.append(commandLine.substr(start, i - start));
    joined.append(' ');
  }
  std::string_view text = joined.view();
  size_t open = text.find('"');
  if (open == std::string_view::npos) return {};
  size_t close = text.substr(open + 1, kQuoteSearch).find('"');
  if (close == std::string_view::npos) return {};
  ChildCommand command;
  for (char c : text.substr(open + 1, close))
    if (c != '"') command.append(c);
  return command;
}

ChildCommand commandProcessorPath(uint16_t environment) {
  constexpr std::string_view kName = "COMSPEC=";
  const pc::Memory& m = machine().memory();
  uint32_t at = 0;
  auto byteAt = [&](uint32_t i) {
    return char(m.byte(uint16_t(environment + (i >> 4)), uint16_t(i & 0x0F)));
  };
  while (at < kEnvironmentScanLimit && byteAt(at) != '\0') {
    uint32_t start = at;
    bool matches = true;
    for (size_t k = 0; k < kName.size(); ++k)
      if (byteAt(start + uint32_t(k)) != kName[k]) matches = false;
    while (at < kEnvironmentScanLimit && byteAt(at) != '\0') ++at;
    if (matches && at - start >= kName.size()) {
      ChildCommand path;
      for (uint32_t k = start + uint32_t(kName.size()); k < at && !path.full(); ++k)
        path.append(byteAt(k));
      return path;
    }
    ++at;
  }
  return {};
}

int runChildProgram(std::string_view commandLine, const ChildRun& run) {
  // The child's last output, or the message below, is what the user reads.
  machine().keepScreenAfterEnd();
  ChildCommand command = childCommandOf(commandLine);
  if (command.empty()) {
    writeLine("Invalid child process specified.");
    return 0;
  }
  installChannel(run.variant, run.placement);

  ChildCommand line = commandProcessorPath(machine().memory().word(run.psp, kEnvironmentSegmentAt));
  line.append(" /C ");
  line.append(command.view());
  buildStartRequest(run, line.view());
  resizeOwnBlock(run);
  bool started = startCommandProcessor(run);

  uninstallChannel();
  // The child's failure is the run's failure: the caller sees its status.
  return started ? childReturnCode() : 0;
}

}  // namespace mirtax
