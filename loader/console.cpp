/*
 * Writes text to the screen through BIOS int 10h calls. No position is kept here: put asks the
 * BIOS for the cursor, draws or moves, and sets it again, so output continues from wherever other
 * code left it. The colour is shared state, used for characters, cleared cells and scrolled-in
 * lines alike.
 */
#include "loader/console.h"

#include "loader/machine.h"
#include "platform/layout.h"

namespace mirtax {

namespace {

using pc::layout::textColumns;
using pc::layout::textRows;

uint8_t attribute = 0x07;

void video(pc::Regs& r) {
  machine().interrupt(0x10, r);
}

struct Place {
  int row, column;  // 0-based
};

Place cursor() {
  pc::Regs r;
  r.setAh(0x03);
  r.setBh(0);
  video(r);
  return {r.dh(), r.dl()};
}

void setCursor(Place p) {
  pc::Regs r;
  r.setAh(0x02);
  r.setBh(0);
  r.setDh(uint8_t(p.row));
  r.setDl(uint8_t(p.column));
  video(r);
}

void scrollUp() {
  pc::Regs r;
  // AH 06h scrolls up and AL gives one line; BH colours the blank line that appears.
  r.ax = 0x0601;
  r.setBh(attribute);
  r.cx = 0;
  r.setDh(textRows - 1);
  r.setDl(textColumns - 1);
  video(r);
}

void lineFeed(Place& p) {
  if (p.row == textRows - 1)
    scrollUp();
  else
    ++p.row;
}

void put(char c) {
  Place p = cursor();
  switch (c) {
    case '\r':
      p.column = 0;
      break;
    case '\n':
      lineFeed(p);
      break;
    case '\b':
      if (p.column > 0) --p.column;
      break;
    default: {
      pc::Regs r;
      // Function 09h draws without moving the cursor, so the column is advanced by hand.
      r.setAh(0x09);
      r.setAl(uint8_t(c));
      r.setBh(0);
      r.setBl(attribute);
      r.cx = 1;
      video(r);
      if (++p.column == textColumns) {
        p.column = 0;
        lineFeed(p);
      }
    }
  }
  setCursor(p);
}

}  // namespace

uint8_t consoleAttribute() {
  return attribute;
}
void setConsoleAttribute(uint8_t a) {
  attribute = a;
}
void setConsoleBackground(uint8_t background) {
  // The background is the high four bits: 07h with background 1 becomes 17h.
  attribute = uint8_t((attribute & 0x0F) | ((background & 0x0F) << 4));
}

void moveCursor(int row, int column) {
  setCursor({row - 1, column - 1});
}

void writeText(std::string_view text) {
  for (char c : text) put(c);
}

void writeLine(std::string_view text) {
  writeText(text);
  writeText("\r\n");
}

void clearToEndOfLine() {
  Place p = cursor();
  pc::Regs r;
  r.setAh(0x09);
  r.setAl(' ');
  r.setBh(0);
  r.setBl(attribute);
  // The count stops at the row's end; the cursor stays put.
  r.cx = uint16_t(textColumns - p.column);
  video(r);
}

}  // namespace mirtax
