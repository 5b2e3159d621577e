/*
 * Carries out file and directory requests through DOS interrupt 21h, using one scratch block that
 * real-mode DOS can address. The block holds two name slots of 128 bytes, followed by a 16 KB
 * transfer area. A typical request copies its name into a slot, loads the registers and goes
 * through call(), which turns the carry flag into a DosResult. Since requests share the block,
 * each overwrites names or data left by an earlier one. usable() must be true before any request
 * that touches the block.
 */
#include "quillo/compiler/compiler_dos.h"

#include <algorithm>

#include "quillo/ui/machine.h"

namespace quillo {

namespace {

constexpr uint16_t kScratchBytes = 2 * 128 + CompilerDos::transferSize;
// Rounds up to whole 16-byte paragraphs: 256 + 16384 = 16640 bytes, which is 1040 paragraphs.
constexpr uint16_t kScratchParagraphs = (kScratchBytes + 15) / 16;
constexpr uint16_t kPrefixParagraphs = 0x10;

void int21(pc::Regs& r) {
  machine().interrupt(0x21, r);
}

// The paragraphs of the memory block at `segment`, from its control block.
uint16_t blockParagraphs(uint16_t segment) {
  // The control block is the paragraph just below the memory block, with the size in its word at
  // offset 3.
  return machine().memory().word(uint16_t(segment - 1), 3);
}

}  // namespace

CompilerDos::CompilerDos() {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = kScratchParagraphs;
  int21(r);
  if (!r.carry()) {
    segment_ = r.ax;
    allocated_ = true;
    return;
  }
  pc::Regs p;
  p.ax = 0x6200;
  int21(p);
  // The program's own block serves only if it holds the 16 prefix paragraphs plus 1040 for
  // scratch, 1056 in all. Otherwise segment_ stays 0 and usable() is false.
  if (p.bx != 0 && blockParagraphs(p.bx) >= kPrefixParagraphs + kScratchParagraphs)
    segment_ = uint16_t(p.bx + kPrefixParagraphs);
}

CompilerDos::~CompilerDos() {
  // A borrowed part of the program's block must not be freed here.
  if (!allocated_) return;
  pc::Regs r;
  r.ax = 0x4900;
  r.es = segment_;
  int21(r);
}

pc::FarPtr CompilerDos::name(int slot, std::string_view text) {
  uint16_t offset = uint16_t(slot * nameSize);
  // Cuts the name to 127 characters so that the closing zero stays inside the slot.
  size_t length = std::min<size_t>(text.size(), nameSize - 1);
  machine().memory().write(segment_, offset, text.data(), length);
  machine().memory().setByte(segment_, uint16_t(offset + length), 0);
  return {segment_, offset};
}

DosResult CompilerDos::call(pc::Regs& r) {
  int21(r);
  // A failure that leaves AX at 0 is reported as 1, because error 0 means success.
  if (r.carry()) return {0, r.ax ? r.ax : uint16_t(1)};
  return {r.ax, 0};
}

DosResult CompilerDos::open(std::string_view text) {
  pc::FarPtr at = name(0, text);
  pc::Regs r;
  r.ax = 0x3D00;
  r.ds = at.segment;
  r.dx = at.offset;
  return call(r);
}

DosResult CompilerDos::createNew(std::string_view text) {
  pc::FarPtr at = name(0, text);
  pc::Regs r;
  r.ax = 0x5B00;
  r.cx = 0;
  r.ds = at.segment;
  r.dx = at.offset;
  return call(r);
}

DosResult CompilerDos::read(uint16_t handle, std::span<uint8_t> into) {
  size_t done = 0;
  while (done < into.size()) {
    uint16_t want = uint16_t(std::min<size_t>(into.size() - done, transferSize));
    pc::Regs r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = want;
    r.ds = transfer().segment;
    r.dx = transfer().offset;
    DosResult got = call(r);
    if (!got.ok()) return got;
    // Relies on DOS leaving DS and DX unchanged across the read.
    machine().memory().read(r.ds, r.dx, into.data() + done, got.value);
    done += got.value;
    // A short read means the end of the file, so no further call is made.
    if (got.value < want) break;
  }
  return {uint16_t(done), 0};
}

DosResult CompilerDos::write(uint16_t handle, std::span<const uint8_t> bytes) {
  size_t done = 0;
  // An empty span makes no DOS call; a DOS write of zero bytes would cut the file at its current
  // position.
  while (done < bytes.size()) {
    uint16_t count = uint16_t(std::min<size_t>(bytes.size() - done, transferSize));
    machine().memory().write(transfer().segment, transfer().offset, bytes.data() + done, count);
    pc::Regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.ds = transfer().segment;
    r.dx = transfer().offset;
    DosResult put = call(r);
    if (!put.ok()) return put;
    // DOS reports a full disk as a short count without setting carry, so the count has to be
    // compared.
    if (put.value < count) return {uint16_t(done + put.value), kDiskFull};
    done += count;
  }
  return {uint16_t(done), 0};
}

DosResult CompilerDos::seek(uint16_t handle, uint32_t offset) {
  pc::Regs r;
  r.ax = 0x4200;
  r.bx = handle;
  r.cx = uint16_t(offset >> 16);
  r.dx = uint16_t(offset);
  // DOS returns the new position in DX:AX, but value keeps AX alone: after a seek to 0x12345 it is
  // 0x2345.
  return call(r);
}

uint16_t CompilerDos::close(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return call(r).error;
}

uint16_t CompilerDos::remove(std::string_view text) {
  pc::FarPtr at = name(0, text);
  pc::Regs r;
  r.ax = 0x4100;
  r.ds = at.segment;
  r.dx = at.offset;
  return call(r).error;
}

uint16_t CompilerDos::rename(std::string_view from, std::string_view to) {
  pc::FarPtr a = name(0, from);
  // DOS needs both names at the same time, hence the second slot.
  pc::FarPtr b = name(1, to);
  pc::Regs r;
  r.ax = 0x5600;
  r.ds = a.segment;
  r.dx = a.offset;
  r.es = b.segment;
  r.di = b.offset;
  return call(r).error;
}

bool CompilerDos::exists(std::string_view text) {
  // A file that cannot be opened for reading counts as absent.
  DosResult opened = open(text);
  if (!opened.ok()) return false;
  close(opened.value);
  return true;
}

uint8_t CompilerDos::currentDrive() {
  pc::Regs r;
  r.ax = 0x1900;
  int21(r);
  return r.al();
}

std::optional<std::string> CompilerDos::currentDirectory(uint8_t drive) {
  pc::Regs r;
  r.ax = 0x4700;
  // This call numbers drives from 1 for A, with 0 for the current drive.
  r.setDl(uint8_t(drive + 1));
  r.ds = segment_;
  r.si = 0;
  if (!call(r).ok()) return std::nullopt;
  return machine().memory().asciiz(segment_, 0, 64);
}

}  // namespace quillo
