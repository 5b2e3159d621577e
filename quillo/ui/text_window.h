// The console library: ordinary text output of the workbench into the
// current text window, in the current text attribute, at the BIOS cursor.
//
// - The text window is a rectangle of the screen, x1..x2 by y1..y2, 1-based
//   and inclusive; at start it is the whole screen. Positions given to and
//   returned by GotoXY, WhereX and WhereY are relative to its top-left
//   corner (1, 1).
// - The cursor is the BIOS cursor of page 0 (int 10h, functions 02h and 03h),
//   so whatever else moves it (HideCursor, a DOS program) is seen here.
// - Write puts characters into screen memory at the cursor and moves it on.
//   A character written in the last column moves the cursor to column 1 of
//   the next row; a line feed on the window's last row, or such a wrap,
//   scrolls the window up one row (int 10h, function 06h) and blanks the new
//   row in the text attribute. Carriage return goes to column 1, line feed
//   one row down, backspace one column left (not past column 1), bell sounds
//   the BIOS bell. When the cursor lies outside the window (after HideCursor,
//   say), output starts at the nearest cell inside it. Output never leaves
//   the window.
// - KeyPressed, ReadKey and ReadKeyCode are in keyboard.h.
#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/layout.h"
#include "quillo/strings.h"
#include "quillo/ui/keyboard.h"

namespace quillo {

struct TextWindow {
  int x1 = 1, y1 = 1, x2 = pc::layout::textColumns, y2 = pc::layout::textRows;

  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  friend bool operator==(const TextWindow&, const TextWindow&) = default;
};

// Starts the console afresh: the whole screen as the window, the text
// attribute taken from the cell under the cursor (07h when that is 0).
void InitConsole();

TextWindow CurrentWindow();
// Makes (x1, y1)-(x2, y2) the text window, cut to the screen, and puts the
// cursor at its (1, 1). A rectangle with nothing left after the cut is
// ignored; the result says whether the window was set.
bool Window(int x1, int y1, int x2, int y2);
// Sets the window exactly as saved (SaveRows), without moving the cursor.
void SetWindow(const TextWindow& window);

uint8_t TextAttr();
void SetTextAttr(uint8_t attribute);

// The BIOS cursor in absolute screen positions (1-based; row 26 when hidden).
struct ScreenPlace {
  int column = 1, row = 1;
  friend bool operator==(const ScreenPlace&, const ScreenPlace&) = default;
};
ScreenPlace CursorOnScreen();
void SetCursorOnScreen(ScreenPlace place);

// Moves the cursor to (x, y) of the window; a place outside it is ignored.
void GotoXY(int x, int y);
// The cursor's column and row relative to the window.
int WhereX();
int WhereY();

// Blanks the window in the text attribute; cursor to (1, 1).
void ClrScr();
// Blanks from the cursor to the window's right edge; the cursor stays.
void ClrEol();
// Inserts a blank row at the cursor's row, moving the rows below it down
// (the last one is lost) / deletes the cursor's row, moving those below up.
void InsLine();
void DelLine();

void Write(std::string_view text);
void WriteLn(std::string_view text = {});
void WriteChar(char c);
void WriteNumber(long number);
// A number passed to Write would be taken for a character; say which is meant.
template <typename T>
requires std::is_arithmetic_v<T>
void Write(T) = delete;

// PutText relative to the window's top-left corner: (1, 1) is (x1, y1).
void PutTextInWindow(uint8_t attribute, int column, int row, std::string_view text);
// Of the window's row `row` (1 = y1), the characters from column x1 on, as
// many as the window's width less one.
String ReadWindowRow(int row);

// The whole screen as the window, blanked in `attribute`, which becomes the
// text attribute; cursor to column 1, row 24.
void ClearScreen(uint8_t attribute);

}  // namespace quillo
