// Processes: the environment block and program segment prefix of a new
// program, running it as the current process, and the ways it ends (return,
// 00h, 4Ch, int 20h, 31h terminate and stay resident).
#include <algorithm>

#include "platform/command_line.h"
#include "platform/dos_fcb.h"
#include "platform/dos_services.h"
#include "platform/drive_map.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr uint16_t kDosOwner = 0x0008;
constexpr uint16_t kMinimumResident = 6;  // paragraphs DOS keeps at least for 31h
// In bytes. It also stops the reading of a parent's block that lacks its final empty string.
constexpr size_t kEnvironmentLimit = 0x8000;
constexpr const char* kComspec = "COMSPEC=C:\\COMMAND.COM";
constexpr uint8_t kResidentType = 3;  // 4Dh: ended by 31h
constexpr const char* kCmdline = "CMDLINE=";

std::string fileNameOf(const std::string& fullName) {
  // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, which keeps the whole
  // name.
  return fullName.substr(fullName.find_last_of("\\:") + 1);
}

// The strings of an environment block, up to the empty one that ends them.
std::vector<std::string> stringsOf(const Memory& m, uint16_t segment) {
  std::vector<std::string> strings;
  uint32_t at = 0;
  while (at < kEnvironmentLimit) {
    std::string s;
    while (at < kEnvironmentLimit) {
      // The segment moves on every 16 bytes: byte 123h is read at segment + 12h, offset 3.
      char c = char(m.byte(uint16_t(segment + (at >> 4)), uint16_t(at & 0x0F)));
      ++at;
      if (!c) break;
      s.push_back(c);
    }
    if (s.empty()) break;
    strings.push_back(std::move(s));
  }
  return strings;
}

std::string environmentBytes(DosState& s, const NewProcess& request, const std::string& fullName) {
  std::vector<std::string> strings;
  if (request.environmentFrom) {
    strings = stringsOf(s.memory, request.environmentFrom);
  } else {
    strings.push_back(kComspec);
    strings.insert(strings.end(), s.environment.begin(), s.environment.end());
  }
  // A tail too long for the prefix goes whole into CMDLINE, after the
  // program's name; a CMDLINE inherited from the parent would not match it.
  std::erase_if(strings, [](const std::string& str) { return str.starts_with(kCmdline); });
  if (request.tail.size() > psp::maxTail)
    strings.push_back(kCmdline + fileNameOf(fullName) + " " + request.tail);
  std::string bytes;
  for (const std::string& str : strings) bytes += str + '\0';
  // This extra zero is the empty string at which stringsOf stops when a child inherits the block.
  bytes += '\0';
  bytes += std::string("\x01\x00", 2);  // one more string follows: the program's name
  bytes += fullName + '\0';
  return bytes;
}

std::string blockName(const std::string& fullName) {
  std::string name = fileNameOf(fullName);
  // Cuts at the dot or after eight characters, whichever comes first; without a dot find gives
  // npos and the 8 wins.
  return name.substr(0, std::min<size_t>(name.find('.'), 8));
}

void writeFcbs(DosState& s, uint16_t psp, const NewProcess& request, const std::string& tail) {
  Memory& m = s.memory;
  std::vector<uint8_t> zeros(psp::tailLength - psp::fcb1, 0);
  m.write(psp, psp::fcb1, zeros.data(), zeros.size());
  // Blocks handed over by the caller replace those parsed from the tail. If just one is given, the
  // other stays zero.
  if (request.fcb1 || request.fcb2) {
    uint8_t fcb[16];
    if (request.fcb1) {
      m.read(request.fcb1->segment, request.fcb1->offset, fcb, sizeof fcb);
      m.write(psp, psp::fcb1, fcb, sizeof fcb);
    }
    if (request.fcb2) {
      m.read(request.fcb2->segment, request.fcb2->offset, fcb, sizeof fcb);
      m.write(psp, psp::fcb2, fcb, sizeof fcb);
    }
    return;
  }
  FcbFields first{}, second{};
  FcbParseResult parsed = parseFcbName(tail, fcbparse::skipSeparators, first);
  // Goes on where the first parse stopped, so that the first two names of the tail land in
  // separate blocks.
  parseFcbName(std::string_view(tail).substr(parsed.consumed), fcbparse::skipSeparators, second);
  m.write(psp, psp::fcb1, first.data(), first.size());
  m.write(psp, psp::fcb2, second.data(), second.size());
}

void writePrefix(DosState& s, uint16_t psp, uint16_t environment, const NewProcess& request) {
  Memory& m = s.memory;
  // Clears the whole 256-byte prefix, so nothing from an earlier use of this memory shows in
  // fields not set below.
  std::vector<uint8_t> zeros(0x100, 0);
  m.write(psp, 0, zeros.data(), zeros.size());
  // Stored low byte first this is CD 20, the instruction INT 20h.
  m.setWord(psp, psp::int20, 0x20CD);
  // Read from the control block, so the block must already have its final size: 8000h paragraphs
  // at 1000h give 9000h.
  m.setWord(psp, psp::memoryTop, uint16_t(psp + s.arena.sizeOf(psp)));
  m.setFarPtr(psp, psp::terminateVector, s.pc.vector(0x22));
  m.setFarPtr(psp, psp::breakVector, s.pc.vector(0x23));
  m.setFarPtr(psp, psp::errorVector, s.pc.vector(0x24));
  // A process started while none is running becomes its own parent.
  m.setWord(psp, psp::parent, s.currentPsp ? s.currentPsp : psp);
  // The first three entries are equal because handles 0-2 share the console; FFh marks an unused
  // entry.
  const uint8_t handles[HandleTable::count] = {1,    1,    1,    0,    2,    0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  m.write(psp, psp::handles, handles, sizeof handles);
  m.setWord(psp, psp::environment, environment);
  m.setWord(psp, psp::handleCount, HandleTable::count);
  m.setFarPtr(psp, psp::handlePointer, {psp, psp::handles});
  const uint8_t dosCall[] = {0xCD, 0x21, 0xCB};  // INT 21h, RETF
  m.write(psp, psp::dosCall, dosCall, sizeof dosCall);

  std::string tail = request.tail.substr(0, psp::maxTail);
  writeFcbs(s, psp, request, tail);
  const bool whole = request.tail.size() <= psp::maxTail;
  // For a tail that was cut, the mark takes the place of the length and CMDLINE holds the full
  // text.
  m.setByte(psp, psp::tailLength, whole ? uint8_t(tail.size()) : kLongTailMark);
  m.write(psp, psp::tail, tail.data(), tail.size());
  // The carriage return ends the tail but is not counted in its length.
  m.setByte(psp, uint16_t(psp::tail + tail.size()), 0x0D);
}

}  // namespace

// Builds a process without starting it; runProgramIn does that. The environment is allocated
// first, because the program then takes the largest free block whole. On failure no memory stays
// allocated.
std::optional<uint16_t> makeProcess(DosState& s, const NewProcess& request) {
  std::string fullName = s.drives.fullDosName(request.programPath);
  std::string env = environmentBytes(s, request, fullName);
  if (env.size() > kEnvironmentLimit) return std::nullopt;
  // Rounded up to whole paragraphs: 33 bytes take 3.
  std::optional<uint16_t> environment =
      s.arena.allocate(uint16_t((env.size() + 15) / 16), kDosOwner);
  if (!environment) return std::nullopt;
  uint16_t largest = s.arena.largestFree();
  std::optional<uint16_t> block;
  if (largest >= request.minimumParagraphs) block = s.arena.allocate(largest, kDosOwner);
  if (!block) {
    s.arena.release(*environment);
    return std::nullopt;
  }
  uint16_t psp = *block;
  // The prefix segment is known only now, so both blocks change owner here. That lets
  // releaseProcess free them together by this one number.
  s.arena.setOwner(psp, psp);
  s.arena.setOwner(*environment, psp);
  s.arena.setName(psp, blockName(fullName));
  s.memory.write(*environment, 0, env.data(), env.size());
  writePrefix(s, psp, *environment, request);
  return psp;
}

void enterProcess(DosState& s, uint16_t psp) {
  s.running.push_back({psp, s.currentPsp, s.dta});
  s.currentPsp = psp;
  // The default DTA overlaps the command tail in the prefix, so a search made before the program
  // sets its own DTA overwrites the tail.
  s.dta = {psp, 0x80};
}

void leaveProcess(DosState& s, uint16_t psp) {
  // Searched from the newest entry, so the innermost run of this prefix is found.
  auto it = std::find_if(s.running.rbegin(), s.running.rend(),
                         [psp](const DosState::Running& p) { return p.psp == psp; });
  if (it == s.running.rend()) return;
  s.currentPsp = it->parentPsp;
  s.dta = it->parentDta;
  // The base of the iterator after `it` points at the found entry itself, so that entry and any
  // nested ones above it go.
  s.running.erase(std::next(it).base(), s.running.end());
}

void releaseProcess(DosState& s, uint16_t psp) {
  s.handles.closeOwnedBy(psp);
  s.arena.releaseOwnedBy(psp);
}

ProcessResult runProgramIn(DosState& s, uint16_t psp, const ProgramMain& main) {
  // Whatever way the program leaves, its parent becomes current again and,
  // unless it stays resident, its memory and files are given back.
  struct Leaving {
    DosState& s;
    uint16_t psp;
    bool resident = false;
    ~Leaving() {
      leaveProcess(s, psp);
      if (!resident) releaseProcess(s, psp);
    }
  } leaving{s, psp};

  enterProcess(s, psp);
  ProcessResult result;
  try {
    // Returning from main ends the program as well; just the low byte counts, so 256 becomes 0.
    result.code = uint8_t(main(s.pc));
  } catch (const ProcessEnd& end) {
    // An end meant for an outer process travels on to the call that runs it, while `leaving` still
    // cleans up this one.
    if (end.psp != psp) throw;
    result = {end.code, end.resident};
    if (end.resident) {
      // The program asks for its size in paragraphs; a request for 0 keeps 6.
      s.arena.resize(psp, std::max(end.paragraphs, kMinimumResident));
      s.resident.insert(psp);
      // Set so that the destructor leaves the memory and the open handles alone.
      leaving.resident = true;
    }
  }
  s.lastResult = result;
  return result;
}

namespace dosfn {

void terminate(DosState& s, Regs&) {
  // The exception unwinds the program's own C++ frames up to the runProgramIn call with the same
  // prefix.
  throw ProcessEnd{s.currentPsp, 0, false, 0};
}

void exit(DosState& s, Regs& r) {
  throw ProcessEnd{s.currentPsp, r.al(), false, 0};
}

void keepResident(DosState& s, Regs& r) {
  throw ProcessEnd{s.currentPsp, r.al(), true, r.dx};
}

void exitCode(DosState& s, Regs& r) {
  r.setAl(s.lastResult.code);
  // A resident program that ended with code 5 gives AX = 0305h, any other 0005h.
  r.setAh(s.lastResult.resident ? kResidentType : 0);
  succeed(r);
}

void setPsp(DosState& s, Regs& r) {
  // Only the current number changes: the list of running processes and the DTA stay, while later
  // allocations belong to the new prefix.
  s.currentPsp = r.bx;
}

void getPsp(DosState& s, Regs& r) {
  r.bx = s.currentPsp;
}

}  // namespace dosfn

}  // namespace pc
