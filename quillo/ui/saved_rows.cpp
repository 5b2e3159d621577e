/*
 * Copies screen rows, both character and attribute bytes, into a SavedScreen and writes them back
 * later, together with the console's window, attribute and cursor. Both restore functions go
 * through RestoreCells, which skips rows that were not saved and cuts columns to the screen.
 */
#include "quillo/ui/saved_rows.h"

#include <algorithm>

#include "quillo/machine.h"

namespace quillo {

namespace {

// Copies columns left..right of one row from the saved copy to the screen.
void RestoreCells(const SavedScreen& saved, int row, int left, int right) {
  left = std::max(left, 1);
  right = std::min(right, kScreenColumns);
  if (row < saved.firstRow || row > saved.lastRow || left > right) return;
  // The same offset serves screen and copy: column 5 of row 10 is byte 1448 in both.
  uint16_t offset = CellOffset(left, row);
  Machine().memory().write(VideoSegment(), offset, saved.cells.data() + offset,
                           size_t(right - left + 1) * 2);
}

}  // namespace

void SaveRows(SavedScreen& saved, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, kScreenRows);
  saved.firstRow = first;
  saved.lastRow = last;
  // A range wholly off the screen copies nothing and leaves lastRow below firstRow, so no row is
  // restored later; the console's state is still recorded.
  if (first <= last) {
    uint16_t offset = CellOffset(1, first);
    Machine().memory().read(VideoSegment(), offset, saved.cells.data() + offset,
                            size_t(last - first + 1) * kRowBytes);
  }
  saved.textAttr = TextAttr();
  saved.cursor = CursorOnScreen();
  saved.window = CurrentWindow();
}

void RestoreRows(const SavedScreen& saved, int first, int last) {
  for (int row = first; row <= last; ++row) RestoreCells(saved, row, 1, kScreenColumns);
  SetWindow(saved.window);
  SetTextAttr(saved.textAttr);
  SetCursorOnScreen(saved.cursor);
}

void RestoreRowsAround(const SavedScreen& saved, int first, int last, int left, int top, int right,
                       int bottom) {
  for (int row = first; row <= last; ++row) {
    // Rows clear of the rectangle come back whole; the others only to its left and right.
    if (row < top || row > bottom) {
      RestoreCells(saved, row, 1, kScreenColumns);
      continue;
    }
    if (left > 1) RestoreCells(saved, row, 1, left - 1);
    if (right < kScreenColumns) RestoreCells(saved, row, right + 1, kScreenColumns);
  }
}

}  // namespace quillo
