// A booted PC for the BIOS tests, with shorthands for BIOS calls and for the
// cells of screen memory.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/bios.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc::testing {

struct BiosMachine {
  explicit BiosMachine(Settings s = {}) : settings(std::move(s)), machine(settings, fe) {}

  Regs call(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    machine.interrupt(vector, r);
    return r;
  }
  Regs video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return call(0x10, ax, bx, cx, dx);
  }
  void teletype(const std::string& text) {
    for (char c : text) video(uint16_t(0x0E00 | uint8_t(c)));
  }
  void setCursor(uint8_t row, uint8_t col, uint8_t page = 0) {
    video(0x0200, uint16_t(page << 8), 0, uint16_t((row << 8) | col));
  }
  CursorPos cursor(uint8_t page = 0) { return machine.bios().cursor(page); }

  // Cell of the given page at 80 columns: 4096 bytes a page in colour modes.
  uint16_t cell(uint8_t row, uint8_t col, uint8_t page = 0, uint16_t columns = 80) {
    return machine.memory().word(machine.textSegment(), offset(row, col, page, columns));
  }
  void setCell(uint8_t row, uint8_t col, uint16_t value, uint8_t page = 0) {
    machine.memory().setWord(machine.textSegment(), offset(row, col, page, 80), value);
  }
  // The characters of one row of page 0.
  std::string rowText(uint8_t row, uint16_t columns = 80) {
    std::string s;
    for (uint8_t c = 0; c < columns; ++c) s += char(cell(row, c, 0, columns) & 0xFF);
    return s;
  }
  uint8_t bda(uint16_t off) { return machine.memory().byte(layout::biosData, off); }
  uint16_t bdaWord(uint16_t off) { return machine.memory().word(layout::biosData, off); }

  static uint16_t offset(uint8_t row, uint8_t col, uint8_t page, uint16_t columns) {
    uint16_t pageBytes = columns == 40 ? 0x800 : 0x1000;
    return uint16_t(page * pageBytes + (row * columns + col) * 2);
  }

  Settings settings;
  FakeFrontEnd fe;
  Pc machine;
};

}  // namespace pc::testing
