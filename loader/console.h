// The loader's text console on the visible screen: characters go out one by
// one through BIOS video function 09h at the BIOS cursor, which then moves on
// with function 02h. CR, LF and BS only move the cursor; LF on the bottom row
// scrolls the screen up with the current attribute.
#pragma once
#include <cstdint>
#include <string_view>

namespace mirtax {

// The current text attribute (background x 16 + foreground).
uint8_t consoleAttribute();
void setConsoleAttribute(uint8_t attribute);
void setConsoleBackground(uint8_t background);

// Row and column from 1.
void moveCursor(int row, int column);
void writeText(std::string_view text);
void writeLine(std::string_view text);
// Blanks from the cursor to the end of its line; the cursor stays.
void clearToEndOfLine();

}  // namespace mirtax
