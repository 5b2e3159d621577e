// PC keystrokes: the 16-bit key words the BIOS keyboard ring holds (scan code
// in the high byte, character in the low byte) and the names of the keys.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

enum class Key : uint8_t {
  Esc,
  Enter,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

namespace mod {
constexpr uint8_t none = 0, shift = 1, ctrl = 2, alt = 4;
}

// The key word a named key makes with the modifiers held, or nothing when the
// PC keyboard has no such combination.
std::optional<uint16_t> keyWord(Key key, uint8_t modifiers);
// The key word of a printable or control character typed on its own (a-z, A-Z,
// digits, punctuation, Ctrl-A..Ctrl-Z as 1..26, Esc 27, Enter 13, Tab 9, BS 8).
// Characters from 128 up come with scan code 0, as the Alt-keypad gives them.
uint16_t charKeyWord(uint8_t ch);
// Alt with a letter, digit, "-" or "=".
std::optional<uint16_t> altCharKeyWord(char ch);
// Ctrl with a letter (either case), "[", "\", "]", "6" or "-".
std::optional<uint16_t> ctrlCharKeyWord(char ch);

// Names as the key script writes them, without angle brackets ("Esc", "F1").
std::optional<Key> keyByName(std::string_view name);
std::string_view keyName(Key key);

// Scan code of the key that carries an ASCII character on a US keyboard.
uint8_t scanCodeOf(char ch);

}  // namespace pc
