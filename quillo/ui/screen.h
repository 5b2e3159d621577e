// Direct work on the 80 x 25 text screen: the screen segment, writing and
// reading cells, the status bar, the cursor out of sight and the beep.
// Rows and columns count from 1; row r, column c is the word at byte
// 160 * (r - 1) + 2 * (c - 1) of the screen segment (character low, attribute high).
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/layout.h"
#include "quillo/strings.h"

namespace quillo {

constexpr int kScreenColumns = pc::layout::textColumns;
constexpr int kScreenRows = pc::layout::textRows;
constexpr int kRowBytes = pc::layout::textRowBytes;

// B000h when the BIOS video mode (0040h:0049h) is 7, else B800h.
uint16_t VideoSegment();
// The byte offset of (column, row) in the screen segment.
constexpr uint16_t CellOffset(int column, int row) {
  return uint16_t((row - 1) * kRowBytes + (column - 1) * 2);
}

// Waits while the colour adapter's status port (3DAh) reports vertical
// retrace (bit 3). A monochrome adapter has no such port: no wait there.
void WaitWhileRetrace();

// Writes the characters of `text` with `attribute` straight into screen
// memory from (column, row) on, after WaitWhileRetrace. What lies beyond
// column 80, and a row outside 1-25, is not written. When every cell already
// holds its character and attribute nothing is written and there is no wait.
void PutText(uint8_t attribute, int column, int row, std::string_view text);

// The character and attribute word of one Cell (0 outside the screen).
uint16_t ReadCell(int column, int row);

// `text` cut or padded to 80 columns, on row 25 in the status colour.
void StatusBar(std::string_view text);

// The 80 characters of a screen row (empty for a row outside 1-25).
String ReadScreenRow(int row);

// Puts the BIOS cursor on row 26, below the screen.
void HideCursor();

// An 80 Hz tone for 5 ms.
void Beep();

}  // namespace quillo
