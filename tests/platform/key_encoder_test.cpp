/*
 * Checks encodeKey, which turns a PC key word into the bytes a terminal program expects to read. A
 * single parameterized test runs once for each row of the table and compares the bytes exactly.
 * The rows cover plain characters, code page 437 glyphs, cursor and function keys, modifiers, Alt
 * combinations and keys that yield an empty string.
 */
#include "platform/key_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

struct Case {
  // Scan code in the high byte, character in the low byte: 1E61h is scan code 1Eh with the letter
  // a.
  uint16_t keyWord;
  // A std::string, not a C string, because the expected bytes may include NUL.
  std::string bytes;
  const char* what;
};

class KeyEncoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyEncoderTest, SendsTheTerminalBytes) {
  EXPECT_EQ(encodeKey(GetParam().keyWord), GetParam().bytes) << GetParam().what;
}

using namespace std::string_literals;

// A zero low byte usually leaves the choice to the scan code: 2D00h gives ESC x, 6700h gives F10's
// sequence with modifier 5. The low byte alone isn't enough, though: 0E08h and 2308h share 08h but
// send 7Fh and 08h, and E0h marks a gray key in 48E0h but is alpha in 00E0h. The s suffix keeps
// the NUL that a plain literal would lose, and "\x1b" stands apart from a following a, 1 or 0
// because a hex escape would swallow that digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyEncoderTest,
    ::testing::Values(
        // Characters and control characters as themselves.
        Case{0x1E61, "a", "a"}, Case{0x1E41, "A", "A"}, Case{0x0231, "1", "1"},
        Case{0x3920, " ", "space"}, Case{0x1E01, "\x01", "Ctrl-A"}, Case{0x2C1A, "\x1a", "Ctrl-Z"},
        Case{0x0300, "\0"s, "Ctrl-2 is NUL"}, Case{0x1C0D, "\r", "Enter"},
        Case{0xE00D, "\r", "keypad Enter"}, Case{0x1C0A, "\n", "Ctrl-Enter"},
        Case{0x0E08, "\x7f", "Backspace"}, Case{0x0E7F, "\x08", "Ctrl-Backspace"},
        Case{0x2308, "\x08", "Ctrl-H"}, Case{0x0F09, "\t", "Tab"}, Case{0x011B, "\x1b", "Esc"},
        // Code page 437 characters from the Alt keypad, as UTF-8 of their glyph.
        Case{0x00E1, "\xc3\x9f", "E1h sharp s"}, Case{0x00C4, "\xe2\x94\x80", "C4h box line"},
        Case{0x00E0, "\xce\xb1", "E0h alpha (no scan code)"},
        Case{0x00FF, "\xc2\xa0", "FFh no-break space"}, Case{0x0080, "\xc3\x87", "80h C cedilla"},
        // Cursor keys: the ansi description's sequences, xterm's where it has none.
        Case{0x4800, "\x1b[A", "Up"}, Case{0x5000, "\x1b[B", "Down"},
        Case{0x4B00, "\x1b[D", "Left"}, Case{0x4D00, "\x1b[C", "Right"},
        Case{0x48E0, "\x1b[A", "gray Up"}, Case{0x4700, "\x1b[H", "Home"},
        Case{0x4F00, "\x1b[F", "End"}, Case{0x4900, "\x1b[5~", "PgUp"},
        Case{0x5100, "\x1b[6~", "PgDn"}, Case{0x5200, "\x1b[L", "Ins"},
        Case{0x5300, "\x1b[3~", "Del"}, Case{0x53E0, "\x1b[3~", "gray Del"},
        Case{0x0F00, "\x1b[Z", "Shift-Tab"},
        // Function keys.
        Case{0x3B00, "\x1bOP", "F1"}, Case{0x3E00, "\x1bOS", "F4"}, Case{0x3F00, "\x1b[15~", "F5"},
        Case{0x4000, "\x1b[17~", "F6"}, Case{0x4400, "\x1b[21~", "F10"},
        Case{0x8500, "\x1b[23~", "F11"}, Case{0x8600, "\x1b[24~", "F12"},
        // Modifiers in xterm's parameter: Shift 2, Alt 3, Ctrl 5.
        Case{0x5400, "\x1b[1;2P", "Shift-F1"}, Case{0x5E00, "\x1b[1;5P", "Ctrl-F1"},
        Case{0x6800, "\x1b[1;3P", "Alt-F1"}, Case{0x6700, "\x1b[21;5~", "Ctrl-F10"},
        Case{0x8800, "\x1b[24;2~", "Shift-F12"}, Case{0x8C00, "\x1b[24;3~", "Alt-F12"},
        Case{0x7300, "\x1b[1;5D", "Ctrl-Left"}, Case{0x7400, "\x1b[1;5C", "Ctrl-Right"},
        Case{0x8D00, "\x1b[1;5A", "Ctrl-Up"}, Case{0x9B00, "\x1b[1;3D", "Alt-Left"},
        Case{0x7700, "\x1b[1;5H", "Ctrl-Home"}, Case{0x8400, "\x1b[5;5~", "Ctrl-PgUp"},
        Case{0x9300, "\x1b[3;5~", "Ctrl-Del"}, Case{0xA200, "\x1b[2;3~", "Alt-Ins"},
        // Alt with a character: ESC and the character.
        Case{0x2D00, "\x1bx", "Alt-X"},
        Case{0x1E00,
             "\x1b"
             "a",
             "Alt-A"},
        Case{0x7800,
             "\x1b"
             "1",
             "Alt-1"},
        Case{0x8100,
             "\x1b"
             "0",
             "Alt-0"},
        Case{0x8200, "\x1b-", "Alt-minus"}, Case{0x1A00, "\x1b[", "Alt-["},
        Case{0x1C00, "\x1b\r", "Alt-Enter"}, Case{0x0E00, "\x1b\x7f", "Alt-Backspace"},
        // Keys without an encoding are dropped.
        Case{0x0000, "", "Ctrl-Break"}, Case{0x9400, "", "Ctrl-Tab"}, Case{0x4C00, "", "keypad 5"},
        Case{0xFF00, "", "no such scan code"}));

}  // namespace
}  // namespace pc
