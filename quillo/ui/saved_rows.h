// Saving screen rows before a box covers them and putting them back.
#pragma once
#include <array>
#include <cstdint>

#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"

namespace quillo {

// What SaveRows keeps: the copied rows (each at its own place in a whole-screen
// copy, character and attribute bytes), then the text attribute, the BIOS
// cursor (absolute, 1-based; row 26 when hidden) and the text window. Only
// the rows it holds are ever copied back.
struct SavedScreen {
  std::array<uint8_t, kScreenRows * kRowBytes> cells{};
  int firstRow = 1, lastRow = 0;  // the rows copied; none when last < first
  uint8_t textAttr = 0x07;
  ScreenPlace cursor;
  TextWindow window;
};

// Copies rows first..last (cut to 1-25) from screen memory and records the
// console's state.
void SaveRows(SavedScreen& saved, int first, int last);
// Copies rows first..last back, then restores text window, text attribute
// and cursor.
void RestoreRows(const SavedScreen& saved, int first, int last);
// Copies back what lies around the rectangle left..right by top..bottom of
// rows first..last: the rows above and below it whole, and on its own rows
// the columns 1..left-1 and right+1..80 (none when left <= 1 / right >= 80).
// The console's state is left as it is.
void RestoreRowsAround(const SavedScreen& saved, int first, int last, int left, int top, int right,
                       int bottom);

}  // namespace quillo
