/*
 * Keeps the text window and attribute as module state, while the cursor lives in the BIOS and is
 * read afresh by each operation that needs it. Characters go to screen memory through PutText;
 * scrolling and blanking go through int 10h. Functions taking window positions add the window's
 * corner to reach screen positions, and InitConsole resets the shared state.
 */
#include "quillo/ui/text_window.h"

#include <algorithm>
#include <string>

#include "platform/registers.h"
#include "quillo/machine.h"
#include "quillo/ui/screen.h"

namespace quillo {

namespace {

TextWindow window;
uint8_t textAttribute = 0x07;

pc::Regs Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
  Machine().interrupt(0x10, r);
  return r;
}

// The BIOS counts from 0, the console from 1; a cursor hidden on BIOS row 25 therefore reads as
// row 26.
ScreenPlace BiosCursor() {
  pc::Regs r = Video(0x0300);
  return {r.dl() + 1, r.dh() + 1};
}

void SetBiosCursor(ScreenPlace c) {
  Video(0x0200, 0, 0, uint16_t((uint8_t(c.row - 1) << 8) | uint8_t(c.column - 1)));
}

// Scrolls rows top..y2 of the window up (function 06h) or down (07h) by one
// row, blanking the row left free in the text attribute.
void ScrollRows(int top, bool up) {
  // The low byte is the number of rows to scroll, here one. BH carries the attribute, CX the
  // top-left and DX the bottom-right corner, both from 0.
  uint16_t ax = uint16_t((up ? 0x0600 : 0x0700) | 1);
  Video(ax, uint16_t(textAttribute << 8), uint16_t(((top - 1) << 8) | (window.x1 - 1)),
        uint16_t(((window.y2 - 1) << 8) | (window.x2 - 1)));
}

void BlankRows() {
  // A row count of 0 makes function 06h blank the whole rectangle instead of scrolling it.
  Video(0x0600, uint16_t(textAttribute << 8), uint16_t(((window.y1 - 1) << 8) | (window.x1 - 1)),
        uint16_t(((window.y2 - 1) << 8) | (window.x2 - 1)));
}

// Brings a cursor outside the window to the nearest cell inside; a hidden one on row 26 lands on
// the window's last row.
ScreenPlace CursorInWindow() {
  ScreenPlace c = BiosCursor();
  return {std::clamp(c.column, window.x1, window.x2), std::clamp(c.row, window.y1, window.y2)};
}

}  // namespace

ScreenPlace CursorOnScreen() {
  return BiosCursor();
}
void SetCursorOnScreen(ScreenPlace place) {
  SetBiosCursor(place);
}

void InitConsole() {
  window = TextWindow{};
  ScreenPlace c = BiosCursor();
  // ReadCell gives 0 for a cursor off the screen, which then leads to the default 07h as well.
  uint8_t attribute = uint8_t(ReadCell(c.column, c.row) >> 8);
  textAttribute = attribute ? attribute : 0x07;
  DiscardPendingScan();
}

TextWindow CurrentWindow() {
  return window;
}

bool Window(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 1), y1 = std::max(y1, 1);
  x2 = std::min(x2, kScreenColumns), y2 = std::min(y2, kScreenRows);
  if (x1 > x2 || y1 > y2) return false;
  window = {x1, y1, x2, y2};
  SetBiosCursor({x1, y1});
  return true;
}

void SetWindow(const TextWindow& w) {
  // A window that does not fit the screen is ignored whole, not cut as Window does, and the
  // current one stays.
  if (w.x1 < 1 || w.y1 < 1 || w.x2 > kScreenColumns || w.y2 > kScreenRows || w.x1 > w.x2 ||
      w.y1 > w.y2)
    return;
  window = w;
}

uint8_t TextAttr() {
  return textAttribute;
}
void SetTextAttr(uint8_t attribute) {
  textAttribute = attribute;
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > window.width() || y > window.height()) return;
  SetBiosCursor({window.x1 + x - 1, window.y1 + y - 1});
}

int WhereX() {
  return BiosCursor().column - window.x1 + 1;
}
int WhereY() {
  return BiosCursor().row - window.y1 + 1;
}

void ClrScr() {
  BlankRows();
  SetBiosCursor({window.x1, window.y1});
}

void ClrEol() {
  ScreenPlace c = BiosCursor();
  // A cursor left of the window is accepted, and blanking then starts at the window's first
  // column.
  if (c.row < window.y1 || c.row > window.y2 || c.column > window.x2) return;
  int from = std::max(c.column, window.x1);
  PutText(textAttribute, from, c.row, std::string(size_t(window.x2 - from + 1), ' '));
}

void InsLine() {
  ScreenPlace c = CursorInWindow();
  ScrollRows(c.row, false);
}

void DelLine() {
  ScreenPlace c = CursorInWindow();
  ScrollRows(c.row, true);
}

// Collects characters in a run and writes each run with one PutText. The position is tracked in
// `c`, and the BIOS cursor is set once at the end.
void Write(std::string_view text) {
  ScreenPlace c = CursorInWindow();
  // Characters of the current row not yet in screen memory, from `runStart` on.
  std::string run;
  int runStart = c.column;
  auto flush = [&] {
    if (!run.empty()) PutText(textAttribute, runStart, c.row, run);
    run.clear();
  };
  auto lineFeed = [&] {
    // The run belongs to the row being left, so it must be written before the row changes or the
    // window scrolls.
    flush();
    if (c.row < window.y2)
      ++c.row;
    else
      ScrollRows(window.y1, true);
  };
  for (char ch : text) {
    switch (ch) {
      case '\r':
        flush();
        c.column = window.x1;
        break;
      case '\n':
        lineFeed();
        break;
      case '\b':
        flush();
        if (c.column > window.x1) --c.column;
        break;
      case '\a':
        flush();
        Video(0x0E07);
        break;
      default:
        if (run.empty()) runStart = c.column;
        run += ch;
        // In a full-screen window "abc" from column 79 puts "ab" in columns 79 and 80, then wraps,
        // and "c" starts the next row.
        if (++c.column > window.x2) {
          c.column = window.x1;
          lineFeed();
        }
        break;
    }
  }
  flush();
  SetBiosCursor(c);
}

void WriteLn(std::string_view text) {
  Write(text);
  // Text that has just filled the last column has already wrapped, so this moves on one more row
  // and leaves an empty one.
  Write("\r\n");
}

void WriteChar(char c) {
  Write(std::string_view(&c, 1));
}

void WriteNumber(long number) {
  Write(std::to_string(number));
}

void PutTextInWindow(uint8_t attribute, int column, int row, std::string_view text) {
  // Only the screen's edges cut this text; it can run past the window's right edge.
  PutText(attribute, window.x1 + column - 1, window.y1 + row - 1, text);
}

String ReadWindowRow(int row) {
  String line = ReadScreenRow(window.y1 + row - 1);
  return line.substr(size_t(window.x1 - 1), size_t(window.width() - 1));
}

void ClearScreen(uint8_t attribute) {
  Window(1, 1, kScreenColumns, kScreenRows);
  SetTextAttr(attribute);
  ClrScr();
  // The window is the whole screen by now, so the relative position equals the absolute one.
  GotoXY(1, 24);
}

}  // namespace quillo
