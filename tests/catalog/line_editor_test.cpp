// The field editor's keys, a case per row.
#include "catalog/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

namespace catalog {
namespace {

// The scan code is in the high byte and the character in the low one, which is zero for keys that
// type nothing.
constexpr uint16_t kLeft = 0x4B00, kRight = 0x4D00, kHome = 0x4700, kEnd = 0x4F00, kIns = 0x5200,
                   kDel = 0x5300, kBs = 0x0E08;

uint16_t ch(char c) {
  // Going through uint8_t prevents sign extension: where char is signed, 82h would otherwise
  // become FF82h, not 0082h.
  return uint16_t(uint8_t(c));
}

struct EditCase {
  const char* name;
  std::string start;
  size_t width;
  std::vector<uint16_t> keys;
  std::string text;
  size_t cursor;
};

TEST(LineEditor, KeysChangeTextAndCursor) {
  // Each row starts with the cursor at 0, and width bounds both text and cursor. In the row where
  // the last cell overwrites, End on a full field of 3 stops at cell 2, x replaces c and the
  // cursor stays at 2.
  const std::vector<EditCase> cases = {
      {"typing inserts", "", 10, {ch('a'), ch('b')}, "ab", 2},
      {"insert in the middle", "ac", 10, {kRight, ch('b')}, "abc", 2},
      {"overwrite after Ins", "abc", 10, {kIns, ch('X')}, "Xbc", 1},
      {"Ins twice inserts again", "abc", 10, {kIns, kIns, ch('X')}, "Xabc", 1},
      {"End goes past the text", "abc", 10, {kEnd, ch('d')}, "abcd", 4},
      {"Home goes to the start", "abc", 10, {kEnd, kHome, ch('z')}, "zabc", 1},
      {"Backspace erases before the cursor", "abc", 10, {kEnd, kBs}, "ab", 2},
      {"Backspace at the start does nothing", "abc", 10, {kBs}, "abc", 0},
      {"Del erases under the cursor", "abc", 10, {kRight, kDel}, "ac", 1},
      {"Left stops at the start", "ab", 10, {kLeft, kLeft, ch('x')}, "xab", 1},
      {"Right stops at the last cell", "", 3, {kRight, kRight, kRight, kRight}, "", 2},
      {"a full field takes no insert", "abc", 3, {ch('x')}, "abc", 0},
      {"the last cell overwrites", "abc", 3, {kEnd, ch('x')}, "abx", 2},
      {"one-cell field is replaced", "4", 1, {ch('5')}, "5", 0},
      {"trailing blanks are dropped", "", 10, {ch('a'), ch(' ')}, "a", 2},
      {"typing past the text pads with blanks", "", 10, {kRight, kRight, ch('x')}, "  x", 3},
      {"Ctrl-Y clears the line", "abc", 10, {kEnd, 0x1519}, "", 0},
  };
  for (const EditCase& c : cases) {
    LineEditor editor(c.start, c.width);
    // A key that changes nothing, such as Backspace at the start, still counts as handled.
    for (uint16_t key : c.keys) EXPECT_TRUE(editor.handle(key)) << c.name;
    EXPECT_EQ(editor.text(), c.text) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
  }
}

TEST(LineEditor, LeavesOtherKeysToTheCaller) {
  LineEditor editor("abc", 10);
  // Tab, Enter, Esc, F2, Up and Down: handle must return false and leave the text alone, so that
  // the caller can act on them.
  for (uint16_t key : {uint16_t(0x0F09), uint16_t(0x1C0D), uint16_t(0x011B), uint16_t(0x3C00),
                       uint16_t(0x4800), uint16_t(0x5000)})
    EXPECT_FALSE(editor.handle(key)) << std::hex << key;
  EXPECT_EQ(editor.text(), "abc");
}

}  // namespace
}  // namespace catalog
