// Whole-screen steps of the start-up, through BIOS video calls, and the title window.
#pragma once
#include <cstdint>

namespace quillo {

// The attribute of the cell under the cursor on the active page: the colour
// the DOS prompt was using when the workbench started.
uint8_t AttributeAtCursor();

// Clears rows first..last (from 1) in `attribute`; the cursor stays.
void ClearRows(int first, int last, uint8_t attribute);

// Clears all 25 rows in `attribute` and puts the cursor in the top left corner.
void ClearWholeScreen(uint8_t attribute);

// --- The title window --------------------------------------------------------
// The title window the workbench shows when it starts without a file.

// A 42 x 8 window at column 20, row 8, in the messages colour, with the
// program's name, what it is for and "Any key to start..".
void ShowTitleWindow();

}  // namespace quillo
