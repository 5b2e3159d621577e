/*
 * Asks DOS for small services through interrupt 21h and turns the registers it answers with into
 * C++ values. A call that needs memory DOS can read or write holds a Scratch block, checks ok(),
 * fills the block and passes its segment with a fixed offset. The destructor returns the block on
 * each way out. A set carry flag counts as failure and reaches the caller as false, an empty
 * string or the DOS error.
 */
#include "quillo/workbench/dos_calls.h"

#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "platform/pc.h"
#include "quillo/ui/machine.h"

namespace quillo {

namespace {

constexpr uint16_t kScratchParagraphs = 0x20;  // 512 bytes
constexpr uint16_t kScratchBytes = kScratchParagraphs * 16;
constexpr uint16_t kDtaOffset = 0x100;   // 43 bytes of find data
constexpr uint16_t kNameOffset = 0x140;  // an ASCIIZ name
// 512 - 320 - 1 = 191 characters, so the zero after the longest name lands on the block's last
// byte, offset 511.
constexpr uint16_t kNameRoom = kScratchBytes - kNameOffset - 1;
constexpr uint8_t kDirectoryAttribute = 0x10;

pc::Regs dos(pc::Regs r) {
  machine().interrupt(0x21, r);
  return r;
}

// A block of PC memory from DOS, given back when it goes out of scope.
class Scratch {
 public:
  Scratch() {
    pc::Regs r;
    r.ax = 0x4800;
    r.bx = kScratchParagraphs;
    r = dos(r);
    // On failure segment_ stays 0, which ok() reports and the destructor takes as nothing to free.
    if (!r.carry()) segment_ = r.ax;
  }
  ~Scratch() {
    if (!segment_) return;
    pc::Regs r;
    r.ax = 0x4900;
    r.es = segment_;
    dos(r);
  }
  // A copy would give the same DOS block back twice.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  bool ok() const { return segment_ != 0; }
  uint16_t segment() const { return segment_; }
  // Puts `name` as ASCIIZ at the name offset; false when it does not fit.
  bool putName(std::string_view name) {
    if (name.size() > kNameRoom) return false;
    machine().memory().write(segment_, kNameOffset, name.data(), name.size());
    machine().memory().setByte(segment_, uint16_t(kNameOffset + name.size()), 0);
    return true;
  }

 private:
  uint16_t segment_ = 0;
};

bool fileOpens(const Scratch& scratch) {
  pc::Regs r;
  r.ax = 0x3D00;
  r.ds = scratch.segment();
  r.dx = kNameOffset;
  r = dos(r);
  if (r.carry()) return false;
  // Only the success of the open matters, so the handle is closed at once and does not use up a
  // place in the program's handle table.
  pc::Regs close;
  close.ax = 0x3E00;
  close.bx = r.ax;
  dos(close);
  return true;
}

// Find first with the directory attribute, in a DTA of our own; the
// program's DTA is put back afterwards.
bool entryFound(const Scratch& scratch) {
  // ES:BX of this answer is the program's own DTA. It is kept in `get` until the restore, which
  // runs whether or not the search found anything.
  pc::Regs get;
  get.ax = 0x2F00;
  get = dos(get);
  pc::Regs set;
  set.ax = 0x1A00;
  set.ds = scratch.segment();
  set.dx = kDtaOffset;
  dos(set);
  pc::Regs find;
  find.ax = 0x4E00;
  find.cx = kDirectoryAttribute;
  find.ds = scratch.segment();
  find.dx = kNameOffset;
  find = dos(find);
  pc::Regs restore;
  restore.ax = 0x1A00;
  restore.ds = get.es;
  restore.dx = get.bx;
  dos(restore);
  return !find.carry();
}

uint8_t currentDrive() {
  pc::Regs r;
  r.ax = 0x1900;
  return dos(r).al();
}

// The current directory of a drive (1 = A:), without drive and leading "\".
std::string currentDirectory(uint8_t drive) {
  Scratch scratch;
  if (!scratch.ok()) return "";
  pc::Regs r;
  r.ax = 0x4700;
  r.dx = drive;
  r.ds = scratch.segment();
  r.si = kNameOffset;
  r = dos(r);
  if (r.carry()) return "";
  return machine().memory().asciiz(scratch.segment(), kNameOffset, 64);
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

void writeStandardOutput(std::string_view text) {
  Scratch scratch;
  if (!scratch.ok()) return;
  while (!text.empty()) {
    // A text of 1200 bytes goes out as 512, 512 and 176.
    size_t n = std::min<size_t>(text.size(), kScratchBytes);
    machine().memory().write(scratch.segment(), 0, text.data(), n);
    pc::Regs r;
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = uint16_t(n);
    r.ds = scratch.segment();
    r.dx = 0;
    r = dos(r);
    // Zero bytes written without an error would otherwise repeat the same piece forever.
    if (r.carry() || r.ax == 0) return;
    text.remove_prefix(std::min<size_t>(r.ax, n));
  }
}

bool nameExists(std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  Scratch scratch;
  if (!scratch.ok() || !scratch.putName(name)) return false;
  // DOS does not open a directory as a file, so a name that fails to open is also searched for as
  // a directory entry.
  return fileOpens(scratch) || entryFound(scratch);
}

pc::FileName fullPath(std::string_view name) {
  char drive = char('A' + currentDrive());
  if (name.size() >= 2 && name[1] == ':') {
    drive = pc::upperAscii(name[0]);
    name.remove_prefix(2);
  }
  std::vector<std::string> parts;
  auto addParts = [&parts](std::string_view path) {
    size_t at = 0;
    // Empty parts, from a leading or doubled separator, are skipped. With C:\WORK\DOCS current,
    // "..\new\a.hls" gives WORK, DOCS, then WORK, then WORK, new, a.hls.
    while (at <= path.size()) {
      size_t end = at;
      while (end < path.size() && !isSeparator(path[end])) ++end;
      std::string_view part = path.substr(at, end - at);
      if (part == "..") {
        // At the root there is nothing to drop, so a surplus ".." has no effect.
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      at = end + 1;
    }
  };
  // The current directory goes in first so that a leading ".." in the name can remove its last
  // part.
  if (name.empty() || !isSeparator(name[0])) addParts(currentDirectory(uint8_t(drive - 'A' + 1)));
  addParts(name);
  std::string path{drive, ':'};
  for (const std::string& part : parts) path += "\\" + part;
  if (parts.empty()) path += '\\';
  return pc::FileName(path);
}

std::string commandTail() {
  const pc::Memory& memory = machine().memory();
  uint16_t psp = machine().dos().currentPsp();
  // The tail's text has room for 127 bytes, PSP:81h to PSP:FFh, so a larger count is cut to that.
  uint8_t length = std::min<uint8_t>(memory.byte(psp, 0x80), 127);
  std::string tail;
  for (uint8_t i = 0; i < length; ++i) {
    char c = char(memory.byte(psp, uint16_t(0x81 + i)));
    if (c == '\r') break;
    tail += c;
  }
  return tail;
}

uint16_t keepProgramBlock(uint16_t paragraphs) {
  pc::Regs r;
  r.ax = 0x4A00;
  r.es = machine().dos().currentPsp();
  r.bx = paragraphs;
  r = dos(r);
  return r.carry() ? r.ax : 0;
}

}  // namespace quillo
