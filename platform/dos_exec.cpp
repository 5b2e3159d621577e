// Exec (function 4Bh): COMMAND.COM is the host shell, any other program a
// host executable found through the drive mapping. The child gets a program
// block with its prefix in PC memory and is the current process while it runs.
#include "platform/child_process.h"
#include "platform/dos_services.h"
#include "platform/drive_map.h"
#include "platform/host/host_files.h"
#include "platform/pc.h"
#include "platform/text.h"

namespace pc {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// COMMAND.COM's command line: "/C text" (after any other switches, which are
// ignored) runs the text with `shell -c`; anything else starts the shell for
// the user.
std::vector<std::string> shellArguments(const std::string& shell, std::string_view tail) {
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && isBlank(tail[i])) ++i;
    if (i + 1 < tail.size() && tail[i] == '/' && upperAscii(tail[i + 1]) == 'C') {
      size_t text = i + 2;
      while (text < tail.size() && isBlank(tail[text])) ++text;
      return {shell, "-c", std::string(tail.substr(text))};
    }
    if (i >= tail.size() || tail[i] != '/') break;
    while (i < tail.size() && !isBlank(tail[i])) ++i;
  }
  return {shell};
}

struct Program {
  std::vector<std::string> argv;
  uint16_t error = 0;
};

Program programFor(DosState& s, const NewProcess& request) {
  MappedPath mapped = s.drives.map(request.programPath);
  if (mapped.error)
    return {{}, mapped.error == doserr::pathNotFound ? doserr::pathNotFound : doserr::fileNotFound};
  if (equalIgnoringCase(mapped.name(), "COMMAND.COM"))
    return {shellArguments(s.pc.settings().shell, request.tail), 0};
  if (!mapped.exists || !host::isExecutableFile(mapped.host)) return {{}, doserr::fileNotFound};
  std::vector<std::string> argv = {mapped.host};
  for (std::string& word : words(request.tail)) argv.push_back(std::move(word));
  return {argv, 0};
}

}  // namespace

uint16_t execProgram(DosState& s, const NewProcess& request) {
  Program program = programFor(s, request);
  if (program.error) return program.error;
  NewProcess child = request;
  child.minimumParagraphs = std::max(request.minimumParagraphs, kComProgramParagraphs);
  std::optional<uint16_t> psp = makeProcess(s, child);
  if (!psp) return doserr::notEnoughMemory;

  struct Leaving {
    DosState& s;
    uint16_t psp;
    ~Leaving() {
      leaveProcess(s, psp);
      releaseProcess(s, psp);
    }
  } leaving{s, *psp};
  enterProcess(s, *psp);
  int status = runChild(s.pc, ChildSpec{program.argv, s.drives.hostCurrentDirectory(), *psp});
  if (status < 0) return doserr::fileNotFound;
  s.lastResult = {uint8_t(status), false};
  return 0;
}

namespace dosfn {

void exec(DosState& s, Regs& r) {
  if (r.al() != 0x00) return fail(r, doserr::invalidFunction);
  Memory& m = s.memory;
  NewProcess request;
  request.programPath = nameAt(s, r.ds, r.dx);
  request.environmentFrom = m.word(r.es, r.bx);
  if (!request.environmentFrom && s.currentPsp)
    request.environmentFrom = m.word(s.currentPsp, psp::environment);
  FarPtr tail = m.farPtr(r.es, uint16_t(r.bx + 2));
  size_t length = std::min<size_t>(m.byte(tail.segment, tail.offset), psp::maxTail);
  request.tail.resize(length);
  m.read(tail.segment, uint16_t(tail.offset + 1), request.tail.data(), length);
  FarPtr fcb1 = m.farPtr(r.es, uint16_t(r.bx + 6)), fcb2 = m.farPtr(r.es, uint16_t(r.bx + 10));
  if (fcb1 != FarPtr{}) request.fcb1 = fcb1;
  if (fcb2 != FarPtr{}) request.fcb2 = fcb2;
  finish(r, execProgram(s, request));
}

}  // namespace dosfn

}  // namespace pc
