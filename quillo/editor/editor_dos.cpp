/*
 * Each request here becomes a set of register values for interrupt 21h on machine(), and the
 * outcome is read back from the carry flag and the registers. Names are first copied into scratch_
 * with a closing zero, so that DOS can be given a segment and offset. Slot 0 is reused by every
 * call that takes a name, so its content lasts only until the next one. The memory and drive
 * functions need no scratch area and issue the interrupt themselves.
 */
#include "quillo/editor/editor_dos.h"

#include <algorithm>
#include <cstring>

#include "quillo/ui/machine.h"

namespace quillo {

std::optional<uint16_t> dosAllocate(uint16_t paragraphs) {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = paragraphs;
  machine().interrupt(0x21, r);
  if (r.carry()) return std::nullopt;
  return r.ax;
}

void dosRelease(uint16_t segment) {
  pc::Regs r;
  r.ax = 0x4900;
  r.es = segment;
  machine().interrupt(0x21, r);
}

uint16_t dosLargestFree() {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;  // never there: DOS answers with the largest block it has
  machine().interrupt(0x21, r);
  // Should the request succeed after all, the block is given back at once, so asking costs no
  // memory.
  if (r.carry()) return r.bx;
  dosRelease(r.ax);
  return 0xFFFF;
}

uint8_t dosCurrentDrive() {
  pc::Regs r;
  r.ax = 0x1900;
  machine().interrupt(0x21, r);
  return r.al();
}

pc::FarPtr EditorDos::putName(int slot, std::string_view name) {
  char* buffer = scratch_.names[slot];
  // The last byte of the slot is kept for the closing zero; a longer name is cut to fit.
  size_t n = std::min(name.size(), sizeof(scratch_.names[slot]) - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return editorFarAddress(buffer);
}

// The registers come back in `r`, so callers can read results beyond AX: size() needs DX,
// attributes() needs CX.
DosAnswer EditorDos::call(pc::Regs& r) {
  machine().interrupt(0x21, r);
  return {r.carry(), r.ax};
}

DosAnswer EditorDos::open(std::string_view name, uint8_t access) {
  pc::FarPtr at = putName(0, name);
  pc::Regs r;
  r.ax = uint16_t(0x3D00 | access);
  r.ds = at.segment, r.dx = at.offset;
  return call(r);
}

DosAnswer EditorDos::create(std::string_view name) {
  pc::FarPtr at = putName(0, name);
  pc::Regs r;
  // 3Ch empties a file that already exists.
  r.ax = 0x3C00;
  r.cx = 0;
  r.ds = at.segment, r.dx = at.offset;
  return call(r);
}

DosAnswer EditorDos::createNew(std::string_view name) {
  pc::FarPtr at = putName(0, name);
  pc::Regs r;
  r.ax = 0x5B00;
  r.cx = 0;
  r.ds = at.segment, r.dx = at.offset;
  return call(r);
}

DosAnswer EditorDos::read(uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  pc::Regs r;
  r.ax = 0x3F00;
  r.bx = handle, r.cx = count;
  r.ds = buffer.segment, r.dx = buffer.offset;
  return call(r);
}

DosAnswer EditorDos::write(uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  pc::Regs r;
  r.ax = 0x4000;
  r.bx = handle, r.cx = count;
  r.ds = buffer.segment, r.dx = buffer.offset;
  return call(r);
}

DosAnswer EditorDos::close(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return call(r);
}

std::optional<uint32_t> EditorDos::size(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x4202;  // to the end: DX:AX is the size
  r.bx = handle;
  if (call(r).failed) return std::nullopt;
  // DX = 1 and AX = 2 give 10002h, or 65538 bytes.
  uint32_t bytes = (uint32_t(r.dx) << 16) | r.ax;
  // The first seek left the position at the end, where a read would get nothing, so a failure to
  // go back counts as no size.
  pc::Regs back;
  back.ax = 0x4200;
  back.bx = handle;
  if (call(back).failed) return std::nullopt;
  return bytes;
}

DosAnswer EditorDos::remove(std::string_view name) {
  pc::FarPtr at = putName(0, name);
  pc::Regs r;
  r.ax = 0x4100;
  r.ds = at.segment, r.dx = at.offset;
  return call(r);
}

DosAnswer EditorDos::rename(std::string_view from, std::string_view to) {
  pc::FarPtr source = putName(0, from);
  // DOS reads both names in one call, so the second needs its own slot.
  pc::FarPtr target = putName(1, to);
  pc::Regs r;
  r.ax = 0x5600;
  r.ds = source.segment, r.dx = source.offset;
  r.es = target.segment, r.di = target.offset;
  return call(r);
}

DosAnswer EditorDos::attributes(std::string_view name) {
  pc::FarPtr at = putName(0, name);
  pc::Regs r;
  r.ax = 0x4300;
  r.ds = at.segment, r.dx = at.offset;
  DosAnswer answer = call(r);
  // DOS returns the attributes in CX; after a failure the value stays the error number from AX.
  if (answer.ok()) answer.value = r.cx;
  return answer;
}

std::optional<std::string> EditorDos::currentDirectory(uint8_t drive) {
  pc::FarPtr at = editorFarAddress(scratch_.directory);
  pc::Regs r;
  r.ax = 0x4700;
  // 47h counts drives from 1, with 0 for the current one, so C (2 here) is passed as 3.
  r.dx = uint16_t(drive + 1);
  r.ds = at.segment, r.si = at.offset;
  if (call(r).failed) return std::nullopt;
  const char* dir = scratch_.directory;
  return std::string(dir, strnlen(dir, sizeof(scratch_.directory)));
}

}  // namespace quillo
