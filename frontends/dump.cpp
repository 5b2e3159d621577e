/*
 * Turns the state of the emulated PC into a text report and writes such text to a file. formatDump
 * puts the report together in a fixed order: video state, screen characters and attributes, key
 * buffer, tones and interrupt vectors. Part of it comes from the Bios object, the rest straight
 * from PC memory, so changes made there by programs show up.
 */
#include "frontends/dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr int kRows = layout::textRows;
constexpr int kDumpColumns = layout::textColumns;

// DIGITS is a minimum width: 7 with two digits gives "07", while a larger value gets more digits.
// The buffer has room for seven and the terminator.
void appendHex(std::string& out, unsigned value, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  out += buf;
}

// The key words between head and tail, read from memory as a program would,
// so that keys a program put into the ring itself show too. A ring whose
// pointers make no sense shows as empty.
void appendRing(std::string& out, const Memory& m) {
  using namespace layout;
  uint16_t start = m.word(biosData, bda::keyBufferStart);
  uint16_t end = m.word(biosData, bda::keyBufferEnd);
  // Bounds that cannot hold whole key words are replaced by the default ring of 32 bytes, which is
  // 16 words.
  if (end <= start || end - start < 4 || (end - start) % 2 != 0)
    start = bda::keyRing, end = bda::keyRing + 32;
  uint16_t head = m.word(biosData, bda::keyHead);
  uint16_t tail = m.word(biosData, bda::keyTail);
  // Head and tail must both lie a whole number of words from the start; otherwise steps of two
  // could pass the tail and the loop below would never end.
  auto inRing = [&](uint16_t p) { return p >= start && p < end && ((p - start) & 1) == 0; };
  if (!inRing(head) || !inRing(tail)) return;
  for (uint16_t p = head; p != tail;) {
    out += ' ';
    appendHex(out, m.word(biosData, p), 4);
    p = uint16_t(p + 2);
    // The word at end - 2 is the last one; after it the walk goes on at the start.
    if (p >= end) p = start;
  }
}

void appendScreen(std::string& out, Pc& pc) {
  const Memory& m = pc.memory();
  FarPtr page = pc.bios().activePageAddress();
  int columns = pc.bios().columns();
  int shown = columns < kDumpColumns ? columns : kDumpColumns;
  // Each cell is a character byte followed by its attribute byte. Rows are as long as the real
  // screen is wide, not as SHOWN: with 80 columns, row 1, column 2 is at (80 + 2) * 2 = 164 from
  // the page start.
  auto cell = [&](int row, int col) { return uint16_t(page.offset + (row * columns + col) * 2); };
  out += "screen:\n";
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < shown; ++col)
      cp437::appendUtf8(out, cp437::toUnicode(m.byte(page.segment, cell(row, col))));
    // Narrower screens are filled up, here with spaces and below with "00" per cell, so that lines
    // have the same number of cells in any mode.
    out.append(size_t(kDumpColumns - shown), ' ');
    out += '\n';
  }
  out += "attributes:\n";
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < shown; ++col)
      appendHex(out, m.byte(page.segment, uint16_t(cell(row, col) + 1)), 2);
    out.append(size_t(kDumpColumns - shown) * 2, '0');
    out += '\n';
  }
}

}  // namespace

std::string formatDump(Pc& pc, std::string_view end) {
  const Memory& m = pc.memory();
  Bios& b = pc.bios();
  std::string out;
  out.reserve(8192);
  out += "end: ";
  out += end;
  out += '\n';

  uint8_t page = b.activePage();
  CursorPos cursor = b.cursor(page);
  out += "mode: ";
  appendHex(out, b.videoMode(), 2);
  out += " page: " + std::to_string(page);
  out += " cursor: " + std::to_string(cursor.row) + "," + std::to_string(cursor.column);
  out += " shape: ";
  appendHex(out, b.cursorShape(), 4);
  out += " mode-control: ";
  appendHex(out, b.modeControl(), 2);
  out += '\n';

  appendScreen(out, pc);

  out += "ica: ";
  for (uint16_t i = 0; i < 16; ++i)
    appendHex(out, m.byte(layout::biosData, uint16_t(layout::bda::ica + i)), 2);
  out += "\nkeyboard:";
  appendRing(out, m);
  out += "\nshift: ";
  appendHex(out, m.byte(layout::biosData, layout::bda::shiftFlags), 2);
  out += "\ntones:";
  for (const Tone& t : pc.tones())
    out += " " + std::to_string(t.frequency) + "/" + std::to_string(t.ms);
  out += "\nint10: ";
  // Only the vector's address is compared, so a handler that passes calls on to the BIOS still
  // counts as hooked.
  out += pc.vector(0x10) == Bios::entry(0x10) ? "bios" : "hooked";
  out += "      int17: ";
  out += pc.vector(0x17) == Bios::entry(0x17) ? "bios" : "hooked";
  out += '\n';
  return out;
}

// Replaces an existing file. Binary mode keeps the line ends as they are in TEXT.
bool writeDumpFile(const std::string& path, std::string_view text, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(text.data(), std::streamsize(text.size()));
  // Closing flushes the buffer, so a write that fails only then, on a full disk for instance, is
  // still caught by the check below.
  if (file) file.close();
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace pc
