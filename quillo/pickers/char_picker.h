// A window of the characters a plain keyboard cannot type (control codes and
// code page 437 from 129 up), one of which the user picks with the cursor keys.
#pragma once
#include <cstdint>

namespace quillo {

constexpr int kPickerRows = 3;
constexpr int kPickerColumns = 52;

// The code shown at a row (1-3) and column (1-52) of the picker.
uint8_t PickerCode(int row, int column);

// Shows the picker in `colour` on rows 8-16, starting on the caller's row and
// column (kept between calls), and returns the chosen code, or 0 after Esc.
// The rows under the window are put back afterwards.
uint8_t PickExtendedChar(uint8_t colour, int& row, int& column);

}  // namespace quillo
