/*
 * Lets the user pick a character code from a fixed table that is built at compile time.
 * PickExtendedChar saves the screen rows, draws the window and the table, handles keys until Enter
 * or Esc, and then restores the rows. DrawRows and the cursor placement share the same offsets, so
 * the cursor stands on the character that PickerCode returns.
 */
#include "quillo/pickers/char_picker.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "quillo/ui/framed_window.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/text_window.h"

namespace quillo {
namespace {

using PickerRow = std::array<uint8_t, kPickerColumns>;

// Row 1 leaves out 0, 10 (line feed), 13 (carriage return) and 31, and shows
// two blanks between 29 and 30; rows 2 and 3 run on from 151 to 254.
constexpr std::array<PickerRow, kPickerRows> kRows = [] {
  std::array<PickerRow, kPickerRows> rows{};
  int i = 0;
  // These 27 codes, two blanks, code 30 and the 22 codes from 129 to 150 fill the 52 columns
  // exactly.
  for (int c = 1; c <= 29; ++c)
    if (c != 10 && c != 13) rows[0][i++] = uint8_t(c);
  rows[0][i++] = ' ';
  rows[0][i++] = ' ';
  rows[0][i++] = 30;
  for (int c = 129; c <= 150; ++c) rows[0][i++] = uint8_t(c);
  for (int c = 0; c < kPickerColumns; ++c) {
    rows[1][c] = uint8_t(151 + c);
    rows[2][c] = uint8_t(203 + c);
  }
  return rows;
}();
static_assert(kRows[0][kPickerColumns - 1] == 150);
static_assert(kRows[2][kPickerColumns - 1] == 254);

constexpr int kTopRow = 8, kBottomRow = 16;

void DrawRows(uint8_t colour) {
  for (int r = 0; r < kPickerRows; ++r) {
    std::string_view text(reinterpret_cast<const char*>(kRows[r].data()), kRows[r].size());
    PutTextInWindow(colour, 3, 2 * (r + 1), text);
  }
}

}  // namespace

// Positions outside the table are moved to its nearest edge, so the array index stays in bounds.
uint8_t PickerCode(int row, int column) {
  row = std::clamp(row, 1, kPickerRows);
  column = std::clamp(column, 1, kPickerColumns);
  return kRows[row - 1][column - 1];
}

uint8_t PickExtendedChar(uint8_t colour, int& row, int& column) {
  SavedScreen saved;
  SaveRows(saved, kTopRow, kBottomRow);
  FramedWindow(" Select an extended character ", true, 2, colour, 14, kTopRow, 56, 7);
  DrawRows(colour);

  // No cell of the table holds 0, so a returned 0 can only mean Esc.
  uint8_t chosen = 0;
  for (bool done = false; !done;) {
    // The key cases may step past an edge; rows wrap around here and columns stop, before the
    // cursor is placed.
    if (row < 1) row = kPickerRows;
    if (row > kPickerRows) row = 1;
    column = std::clamp(column, 1, kPickerColumns);
    GotoXY(column + 2, 2 * row);
    switch (ReadKeyCode()) {
      case key::up:
        --row;
        break;
      case key::down:
        ++row;
        break;
      case key::left:
        --column;
        break;
      case key::right:
        ++column;
        break;
      case key::home:
        column = 1;
        break;
      case key::end:
        column = kPickerColumns;
        break;
      case key::ctrlLeft:
        column = column <= 8 ? 1 : column - 8;
        break;
      case key::ctrlRight:
        // From column 50 this gives 58, which the clamp at the top of the loop brings back to 52.
        column += 8;
        break;
      case key::enter:
        chosen = PickerCode(row, column);
        done = true;
        break;
      case key::esc:
        done = true;
        break;
      default:
        break;
    }
  }
  RestoreRows(saved, kTopRow, kBottomRow);
  return chosen;
}

}  // namespace quillo
