// Whole-screen steps of the start-up, through BIOS video calls.
#pragma once
#include <cstdint>

namespace quillo {

// The attribute of the cell under the cursor on the active page: the colour
// the DOS prompt was using when the workbench started.
uint8_t attributeAtCursor();

// Clears rows first..last (from 1) in `attribute`; the cursor stays.
void clearRows(int first, int last, uint8_t attribute);

// Clears all 25 rows in `attribute` and puts the cursor in the top left corner.
void clearWholeScreen(uint8_t attribute);

}  // namespace quillo
