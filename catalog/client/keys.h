// PC key words as the key decoder gives them: scan code high, character low.
#pragma once
#include <cstdint>

namespace catalog::keys {

constexpr uint8_t scan(uint16_t key) {
  return uint8_t(key >> 8);
}
constexpr uint8_t character(uint16_t key) {
  return uint8_t(key);
}
// A key without a character (arrows, function keys; E0h for the grey keys).
constexpr bool extended(uint16_t key) {
  return character(key) == 0 || character(key) == 0xE0;
}
constexpr bool isScan(uint16_t key, uint8_t code) {
  return extended(key) && scan(key) == code;
}

constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41,
                  kF8 = 0x42, kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
                  kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53,
                  kShiftTab = 0x0F;

constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B, kTab = 0x09, kBackspace = 0x08, kCtrlW = 0x17,
                  kCtrlY = 0x19;

constexpr bool isChar(uint16_t key, uint8_t c) {
  return !extended(key) && character(key) == c;
}
constexpr bool isShiftTab(uint16_t key) {
  return key == 0x0F00;
}
// A character that goes into a field: printable code page 437.
constexpr bool printable(uint16_t key) {
  return !extended(key) && character(key) >= 0x20 && character(key) != 0x7F;
}

}  // namespace catalog::keys
