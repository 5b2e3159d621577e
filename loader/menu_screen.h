// What the menus read of the visible screen: the characters that can be
// choices, and the cells under the highlight bar.
#pragma once
#include <cstdint>

namespace mirtax {

constexpr uint8_t upperMenuChar(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c;
}
// A character that can be a menu's hot key (after turning a-z into A-Z):
// punctuation, digits and capitals, or the accented letters of code page 437.
constexpr bool isHotCharacter(uint8_t c) {
  c = upperMenuChar(c);
  return (c >= 0x21 && c <= 0x5A) || (c >= 0x81 && c <= 0x9A);
}
// A character that continues a bar menu item (after turning a-z into A-Z).
constexpr bool isWordCharacter(uint8_t c) {
  c = upperMenuChar(c);
  return (c >= 0x21 && c <= 0x5F) || (c >= 0x81 && c <= 0x9A);
}

// Character and attribute of a cell of page 0 (row 1-25, column 1-80).
uint8_t screenCharacter(int row, int column);
uint8_t screenAttribute(int row, int column);

}  // namespace mirtax
