// Editing sessions over small texts: the keys typed, and the text, cursor
// offset and block they leave.
#include <gtest/gtest.h>

#include <string>

#include "tests/quillo/editor_session_machine.h"

namespace quillo::testing {
namespace {

struct SessionCase {
  const char* name;
  std::string text;
  uint16_t cursor;
  std::string keys;  // pending keys; Ctrl-K Ctrl-D is appended
  std::string expectedText;
  uint16_t expectedCursor;
};

std::string repeat(char c, size_t n) {
  return std::string(n, c);
}

// Cursors are offsets into the resulting text, with CR LF as two bytes. In the trailing blanks
// case "x   " moves the cursor to cell 7; the line is stored as "abcx", so the next one starts at
// 6, and its 3 characters put the cursor at 9. Tab under "abc   def" goes to cell 6, where "def"
// starts: 11 + 6, plus 1 for the x, is 18. Lines hold at most 248 cells, hence the pair at 247 and
// 248. Literals are split where a following letter, such as the b after \x01, would be read as
// part of the hex escape.
const SessionCase kCases[] = {
    {"typing inserts", "abc", 1, "xy", "axybc", 3},
    {"overwrite mode replaces", "abc", 0, "\x16xy", "xyc", 2},
    {"backspace removes a whole tab", "a\tb", 2, "\b", "ab", 1},
    {"typing before a tab keeps the tab stop", "ab\tc", 0, "x", "xab\tc", 1},
    {"trailing blanks are dropped on write-back", "abc\r\ndef", 3, "x   \x18", "abcx\r\ndef", 9},
    {"blanks alone leave the line as it was", "abc\r\ndef", 3, "   \x05", "abc\r\ndef", 3},
    {"enter splits the line", "abcdef", 3, "\r", "abc\r\ndef", 5},
    {"enter indents under an indented line", "    word", 8, "\rx", "    word\r\n    x", 15},
    {"enter does not indent under a plain line", "word", 4, "\rx", "word\r\nx", 7},
    {"enter in overwrite mode moves down", "ab\r\ncd", 1, "\x16\r", "ab\r\ncd", 4},
    {"tab aligns with the next word above", "abc   def\r\n", 11, "\tx", "abc   def\r\n      x", 18},
    {"tab in overwrite mode only moves", "abc   def\r\nzz", 11, "\x16\t", "abc   def\r\nzz", 13},
    {"tab on the first line does nothing", "abc", 0, "\tx", "xabc", 1},
    {"tab mode types a tab", "abc", 0, "\x0f\x14\t", "\tabc", 1},
    {"ctrl-g at the line end does not join", "ab\r\ncd", 2, "\x07", "ab\r\ncd", 2},
    {"ctrl-t at the line end joins", "ab\r\ncd", 2, "\x14", "abcd", 2},
    {"ctrl-t removes blanks up to a word", "a   b", 1, "\x14", "ab", 1},
    {"ctrl-t removes a word up to a delimiter", "foo.bar", 0, "\x14", ".bar", 0},
    {"ctrl-t removes one delimiter", "foo.bar", 3, "\x14", "foobar", 3},
    {"backspace at cell 0 joins lines", "ab\r\ncd", 4, "\b", "abcd", 2},
    {"ctrl-y removes a line", "ab\r\ncd", 0, "\x19", "cd", 0},
    {"ctrl-y on the last line leaves it empty", "ab\r\ncd", 5, "\x19", "ab\r\n", 4},
    {"ctrl-q ctrl-y cuts the rest of the line", "abcdef\r\ngh", 2, "\x11\x19", "ab\r\ngh", 2},
    {"ctrl-q y is ctrl-q ctrl-y", "abcdef", 2, "\x11y", "ab", 2},
    {"ctrl-q ctrl-g matches nothing", "abc", 0, "\x11\x07x", "xabc", 1},
    {"restore line undoes the line's changes", "abc", 0, "xyz\x11\x0c", "abc", 3},
    {"literal character types a control code", "ab", 1, "\x10\x01",
     "a\x01"
     "b",
     2},
    {"literal blank does nothing", "ab", 1, "\x10 ", "ab", 1},
    {"a character from 128 up is typed", "ab", 0, "\xe9",
     "\xe9"
     "ab",
     1},
    {"word right and left", "foo bar.baz", 0, "\x06\x06\x01x", "foo xbar.baz", 5},
    {"word right goes on to the next line's word", "ab\r\n\r\n  cd", 2, "\x06x", "ab\r\n\r\n  xcd",
     9},
    {"line down keeps the cell", "abcd\r\nefgh", 2, "\x18x", "abcd\r\nefxgh", 9},
    {"a cursor past the line end counts as its end", "abc\r\ndef", 0, "\x04\x04\x04\x04\x04",
     "abc\r\ndef", 3},
    {"previous position", "ab\r\ncd\r\nef", 0, "\x18\x18\x11\x10x", "ab\r\nxcd\r\nef", 5},
    {"start and end of text", "ab\r\ncd", 0, "\x11\x03x\x11\x12y", "yab\r\ncdx", 1},
    {"typing at cell 248 only rings", repeat('a', 248), 248, "x", repeat('a', 248), 248},
    {"typing at cell 247 fits", repeat('a', 247), 247, "x", repeat('a', 247) + "x", 248},
};

class EditorCommands : public ::testing::TestWithParam<SessionCase> {};

// Each case gets a machine of its own, so modes switched on by one, such as overwrite, don't reach
// the next.
TEST_P(EditorCommands, LeaveTextAndCursor) {
  const SessionCase& c = GetParam();
  SessionMachine m;
  m.load(c.text, c.cursor);
  // -1 is the result of leaving through Ctrl-K Ctrl-D; an exit key would give its index instead.
  EXPECT_EQ(m.run(c.keys + std::string(kDone)), -1);
  EXPECT_EQ(m.text(), c.expectedText);
  EXPECT_EQ(m.editor.cursorOffset, c.expectedCursor);
}

INSTANTIATE_TEST_SUITE_P(Sessions, EditorCommands, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique: two cases whose names differ just in
                           // punctuation would clash.
                           std::string name;
                           // The cast below matters because isalnum is undefined for negative
                           // values, which a plain char can hold.
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(uint8_t(ch)) ? ch : '_';
                           return name;
                         });

// The table's case at 248 shows that the text stays the same; this one shows the sound. Tones are
// compared with the count taken after loading, so earlier ones don't matter.
TEST(EditorCommandsBell, TypingAtCell248RingsTheBell) {
  SessionMachine m;
  m.load(repeat('a', 248), 248);
  size_t before = m.pc().tones().size();
  m.run("x" + std::string(kDone));
  EXPECT_EQ(m.pc().tones().size(), before + 1);
}

// The moves come first, as both runs share one editor and the typed x sets the flag.
TEST(EditorCommandsModified, TypingSetsTheModifiedFlagAndMovingDoesNot) {
  SessionMachine m;
  m.load("ab\r\ncd");
  m.run("\x18\x05" + std::string(kDone));
  EXPECT_FALSE(EditorModified(m.editor));
  m.run("x" + std::string(kDone));
  EXPECT_TRUE(EditorModified(m.editor));
}

// These keys are 16-bit codes, so they go in as a list, which has to end with the leaving keys
// itself. Down, End and x make "defx"; Up and Home return to the first line, y makes "yabc", and
// Del takes the a, leaving "ybc".
TEST(EditorCommandsExtendedKeys, PcKeysSelectTheirCommands) {
  SessionMachine m;
  m.load("abc\r\ndef", 0);
  using namespace keyword;
  m.run("", {down, end, 'x', up, home, 'y', del, ctrlK, ctrlD});
  EXPECT_EQ(m.text(), "ybc\r\ndefx");
}

// The x after F3 shows that just the unknown key is dropped and the next one is typed as usual.
TEST(EditorCommandsExtendedKeys, AnUnknownFunctionKeyIsIgnored) {
  SessionMachine m;
  m.load("abc", 0);
  using namespace keyword;
  m.run("", {f3, 'x', ctrlK, ctrlD});
  EXPECT_EQ(m.text(), "xabc");
}

// The order in the list decides the result: F3 comes first and gives 0, Esc gives 1. The x typed
// in the first run is still there after the second.
TEST(EditorCommandsExit, AnExitKeyEndsTheRunWithItsIndex) {
  SessionMachine m;
  static constexpr uint8_t kExitKeys[] = {2, 0, 0x3D, 1, 27, 0};  // F3, Esc
  m.editor.exitKeys = kExitKeys;
  m.load("abc", 0);
  EXPECT_EQ(m.run("x\x1b"), 1);
  EXPECT_EQ(m.run("", {keyword::f3}), 0);
  EXPECT_EQ(m.text(), "xabc");
  // A Ctrl-Z stands right behind the text and is not counted in textLength.
  EXPECT_EQ(m.editor.text[m.editor.textLength], 26);
}

// The cell past the end is not kept between runs: the cursor is stored as offset 3, so x lands
// directly after "abc" with no blanks in between.
TEST(EditorCommandsEntry, LeavingAndEnteringStaysOnTheSameLine) {
  SessionMachine m;
  m.load("abc\r\ndef", 0);
  m.run("\x04\x04\x04\x04\x04\x04" + std::string(kDone));  // to cell 6, past the end
  EXPECT_EQ(m.editor.cursorOffset, 3);
  m.run("x" + std::string(kDone));
  EXPECT_EQ(m.text(), "abcx\r\ndef");
}

// Offset 3 is the c, but on screen the tab pushes it to cell 9. Taking the offset for a cell would
// start inside the tab; found correctly, one step right is the line end, and y goes in at offset
// 4.
TEST(EditorCommandsEntry, EnteringInsideALineFindsTheCellOfTheCharacter) {
  SessionMachine m;
  m.load("a\tbc\r\nx", 3);  // on the c, after the tab's fillers
  m.run("\x04y" + std::string(kDone));
  EXPECT_EQ(m.text(), "a\tbcy\r\nx");
  EXPECT_EQ(m.editor.cursorOffset, 5);
}

}  // namespace
}  // namespace quillo::testing
