// Copying, moving and deleting the block on a plain text, and word ends.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_blocks.h"
#include "quillo/editor/editor_storage.h"
#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

// A small text changed in place, with room for `capacity` bytes.
struct PlainText {
  // 64 bytes hold every test text here plus what a copy adds; the largest result is 13 bytes long.
  uint8_t bytes[64] = {};
  uint16_t length = 0;
  uint16_t capacity = sizeof bytes;
};
// A global, because the three functions handed over in kPlain take no context argument. Each test
// resets it through setPlain before using it.
PlainText plain;

uint8_t* plainBytes() {
  return plain.bytes;
}
// Opens n bytes at `at`, or returns false before anything is touched. The sum is computed as int,
// so it can't wrap at 16 bits: length 10 plus 3 against capacity 12 is 13 > 12, refused.
bool plainGap(uint16_t at, uint16_t n) {
  if (plain.length + n > plain.capacity) return false;
  // The tail overlaps its new place, hence memmove. `at` must not exceed the length, or the byte
  // count turns into a huge size.
  std::memmove(plain.bytes + at + n, plain.bytes + at, plain.length - at);
  // Filling the gap makes any byte the caller forgets to write show up as '?' in the compared text
  // instead of passing as an old copy of the tail.
  std::memset(plain.bytes + at, '?', n);
  plain.length += n;
  return true;
}
// Needs at + n <= length. The old tail bytes stay in the array past the new length, where
// plainText does not look.
void plainRemove(uint16_t at, uint16_t n) {
  std::memmove(plain.bytes + at, plain.bytes + at + n, plain.length - at - n);
  plain.length -= n;
}
const TextChanges kPlain{plainBytes, plainGap, plainRemove};

// The string must fit the 64 bytes, and the capacity must not exceed them, since plainGap checks
// against the capacity alone. A smaller capacity is how a test provokes noRoom.
void setPlain(const std::string& s, uint16_t capacity = 64) {
  plain = {};
  std::memcpy(plain.bytes, s.data(), s.size());
  plain.length = uint16_t(s.size());
  plain.capacity = capacity;
}
// Passes the length explicitly, so a zero byte in the text would not cut the result short.
std::string plainText() {
  return std::string(reinterpret_cast<char*>(plain.bytes), plain.length);
}

// One row for both the copy and the move table. The new range is compared for refused cases too,
// where it repeats begin and end: a refusal must leave the caller's range alone.
struct BlockCase {
  const char* name;
  uint16_t begin, end;
  bool visible;
  uint16_t at;
  BlockOutcome outcome;
  const char* text;  // afterwards
  uint16_t newBegin, newEnd;
};

// The end offset is exclusive: 3..6 is "345". A copy at 8 gives 01234567|345|89 and the block
// becomes 8..11, the new copy. Both edges count as outside the block; only an offset strictly
// between them is refused. With the target at 0 the gap pushes the source from 3..6 to 6..9, so
// reading the old offsets afterwards would copy "012". At 3 and at 6 the text comes out the same,
// and only the returned range tells the two cases apart.
TEST(BlockCopy, Table) {
  // "0123456789", block "345"
  const BlockCase cases[] = {
      {"after the block", 3, 6, true, 8, BlockOutcome::done,
       "01234567345"
       "89",
       8, 11},
      {"at the block end", 3, 6, true, 6, BlockOutcome::done,
       "012345345"
       "6789",
       6, 9},
      {"at the block begin", 3, 6, true, 3, BlockOutcome::done,
       "012345345"
       "6789",
       3, 6},
      {"before the block", 3, 6, true, 0, BlockOutcome::done,
       "345"
       "0123456789",
       0, 3},
      {"inside the block", 3, 6, true, 4, BlockOutcome::notApplicable, "0123456789", 3, 6},
      {"hidden", 3, 6, false, 8, BlockOutcome::notApplicable, "0123456789", 3, 6},
      {"empty block", 5, 5, true, 8, BlockOutcome::notApplicable, "0123456789", 5, 5},
      {"reversed block", 6, 3, true, 8, BlockOutcome::notApplicable, "0123456789", 6, 3},
  };
  for (const BlockCase& c : cases) {
    setPlain("0123456789");
    // A fresh range for each case, because CopyBlock updates it in place.
    BlockRange block{c.begin, c.end};
    EXPECT_EQ(CopyBlock(kPlain, block, c.visible, c.at), c.outcome) << c.name;
    EXPECT_EQ(plainText(), c.text) << c.name;
    EXPECT_EQ(block.begin, c.newBegin) << c.name;
    EXPECT_EQ(block.end, c.newEnd) << c.name;
  }
}

// 10 bytes and a block of 3 need 13, one more than the capacity of 12.
TEST(BlockCopy, NoRoomLeavesTextAndBlock) {
  setPlain("0123456789", 12);
  BlockRange block{3, 6};
  EXPECT_EQ(CopyBlock(kPlain, block, true, 8), BlockOutcome::noRoom);
  EXPECT_EQ(plainText(), "0123456789");
  EXPECT_EQ(block.begin, 3);
  EXPECT_EQ(block.end, 6);
}

// A move keeps the length, so a target behind the block ends up lower by the block's size: target
// 8 minus 3 gives the new block 5..8. A target before the block is used as it is, 1 giving 1..4.
// On either edge the move succeeds and changes nothing, unlike a copy there, which doubles the
// bytes. The target may equal the text length, as in the case with 10.
TEST(BlockMove, Table) {
  const BlockCase cases[] = {
      {"after the block", 3, 6, true, 8, BlockOutcome::done,
       "01267345"
       "89",
       5, 8},
      {"before the block", 3, 6, true, 1, BlockOutcome::done,
       "0345"
       "126789",
       1, 4},
      {"at the block begin", 3, 6, true, 3, BlockOutcome::done, "0123456789", 3, 6},
      {"at the block end", 3, 6, true, 6, BlockOutcome::done, "0123456789", 3, 6},
      {"to the text end", 0, 2, true, 10, BlockOutcome::done,
       "23456789"
       "01",
       8, 10},
      {"inside the block", 3, 6, true, 5, BlockOutcome::notApplicable, "0123456789", 3, 6},
      {"hidden", 3, 6, false, 0, BlockOutcome::notApplicable, "0123456789", 3, 6},
  };
  for (const BlockCase& c : cases) {
    setPlain("0123456789");
    BlockRange block{c.begin, c.end};
    EXPECT_EQ(MoveBlock(kPlain, block, c.visible, c.at), c.outcome) << c.name;
    EXPECT_EQ(plainText(), c.text) << c.name;
    EXPECT_EQ(block.begin, c.newBegin) << c.name;
    EXPECT_EQ(block.end, c.newEnd) << c.name;
  }
}

// The result would be no longer than the text, yet the move needs room for a second copy of the
// block while it works: 10 + 3 is over 11, so it is refused with the text intact.
TEST(BlockMove, NoRoomForTheCopyLeavesTheText) {
  setPlain("0123456789", 11);
  BlockRange block{3, 6};
  EXPECT_EQ(MoveBlock(kPlain, block, true, 0), BlockOutcome::noRoom);
  EXPECT_EQ(plainText(), "0123456789");
}

// The third argument is the line start that both ends are set to: here 4, the offset of "c", and
// not 5, where the bytes were removed. A reversed range removes nothing, but its ends are still
// reset.
TEST(BlockDelete, RemovesTheBytesAndPutsBothEndsOnTheLineStart) {
  setPlain("ab\r\ncdef\r\ngh");
  BlockRange block{5, 10};  // "def\r\n"
  DeleteBlock(kPlain, block, 4);
  EXPECT_EQ(plainText(), "ab\r\ncgh");
  EXPECT_EQ(block.begin, 4);
  EXPECT_EQ(block.end, 4);
  BlockRange reversed{6, 2};
  DeleteBlock(kPlain, reversed, 0);
  EXPECT_EQ(plainText(), "ab\r\ncgh");
  EXPECT_EQ(reversed.begin, 0);
  EXPECT_EQ(reversed.end, 0);
}

// The result is the offset of the delimiter itself: from 0 the scan stops at the '+' at 5, from 17
// at the CR at 18.
TEST(WordEnds, StopAtTheFirstDelimiter) {
  const std::string text = "alpha+beta gamma\tx\r\nend(";
  const uint8_t* t = reinterpret_cast<const uint8_t*>(text.data());
  auto n = uint16_t(text.size());
  EXPECT_EQ(WordEnd(t, n, 0), 5);
  EXPECT_EQ(WordEnd(t, n, 6), 10);
  EXPECT_EQ(WordEnd(t, n, 11), 16);
  EXPECT_EQ(WordEnd(t, n, 17), 18);
  EXPECT_EQ(WordEnd(t, n, 20), 23);
  // With the length cut to 22 the scan ends there, inside "end", without meeting a delimiter.
  EXPECT_EQ(WordEnd(t, 22, 20), 22);
  for (char c : std::string("<>,[].*+-/$:=(){}^#\\';\t \r\n"))
    EXPECT_TRUE(IsWordDelimiter(uint8_t(c))) << c;
  // Checked apart from the loop, since a zero byte would end the string literal above.
  EXPECT_TRUE(IsWordDelimiter(0));
  for (char c : std::string("aZ09_!\"%&?@|~")) EXPECT_FALSE(IsWordDelimiter(uint8_t(c))) << c;
}

}  // namespace
}  // namespace quillo

// ---- The commands in a running editor -------------------------------------

namespace quillo {
namespace {

using testing::EditorMachine;

// Builds a Ctrl-K command. Joining the prefix at run time also avoids a trap of hex escapes:
// written as one literal, the B or C after \x0B would be read as another hex digit.
std::string K(const char* key) {
  return std::string("\x0B") + key;
}
std::string Q(const char* key) {
  return std::string("\x11") + key;
}
std::string times(int n, const char* keys) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}
const std::string kRight = "\x04", kLeft = "\x13", kDown = "\x18";

//               0     6    10  12    18   23  25 28
const char kText[] = "alpha beta\r\ngamma delta\r\nend\r\n";

struct SessionCase {
  const char* name;
  uint16_t cursor;  // on entry
  std::string keys;
  const char* text;
  uint16_t cursorAfter, blockBegin, blockEnd;
  bool visible;
};

// Runs key sequences in a whole editor, where the tests above call the block functions directly.
class BlockSession : public ::testing::Test {
 protected:
  // A fresh machine each time (at the same place, so `m` stays valid).
  void start(const char* text, uint16_t cursor) {
    slot.emplace();
    ASSERT_EQ(m.init(), 0);
    m.setText(text);
    EditorReset(m.editor);
    // Set after EditorReset, so the reset can't override the case's starting cursor.
    m.editor.cursorOffset = cursor;
  }
  // Runs the keys and Esc, the exit key.
  int run(const std::string& keys) { return EditorRun(m.editor, keys + "\x1B"); }
  void check(const SessionCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m.text(), c.text);
    EXPECT_EQ(m.editor.cursorOffset, c.cursorAfter);
    EXPECT_EQ(m.editor.blockBegin, c.blockBegin);
    EXPECT_EQ(m.editor.blockEnd, c.blockEnd);
    // The mask yields the flag's own bit, which need not be 1, so it is turned into a bool before
    // comparing.
    EXPECT_EQ(bool(m.editor.options & editorOption::blockVisible), c.visible);
  }

  std::optional<EditorMachine> slot;
  // Must be declared after `slot`, because members are initialized in that order and this one
  // creates the machine in it.
  EditorMachine& m = slot.emplace();
};

// Marks "beta" (6..10) from a cursor at 6.
const std::string kMarkBeta = K("B") + times(4, "\x04") + K("K") + times(4, "\x13");

// Down from 6 keeps cell 6 and lands on 18 in the second line. A copy there marks 18..22; a move
// marks 14..18, as the 4 bytes of "beta" vanish before the target. Going up from cell 11 meets a
// line of 10 cells, so "delta" goes in at its end, 10. Hiding clears the flag but keeps the
// offsets, and copy and delete then do nothing. After a delete both ends are 0, the start of the
// cursor's line.
TEST_F(BlockSession, Table) {
  const SessionCase cases[] = {
      {"mark begin and end", 6, kMarkBeta, kText, 6, 6, 10, true},
      {"mark begin with Ctrl-B", 6, "\x0B\x02", kText, 6, 6, 0, true},
      {"mark word inside a word", 14, K("T"), kText, 12, 12, 17, true},
      {"mark word on a blank", 17, K("T"), kText, 12, 12, 17, true},
      {"hide", 6, kMarkBeta + K("H"), kText, 6, 6, 10, false},
      {"copy at the block begin", 6, kMarkBeta + K("C"), "alpha betabeta\r\ngamma delta\r\nend\r\n",
       6, 6, 10, true},
      {"copy inside the block", 6, kMarkBeta + kRight + kRight + K("C"), kText, 8, 6, 10, true},
      {"copy at the block end", 6, kMarkBeta + times(4, "\x04") + K("C"),
       "alpha betabeta\r\ngamma delta\r\nend\r\n", 10, 10, 14, true},
      {"copy to the next line", 6, kMarkBeta + kDown + K("C"),
       "alpha beta\r\ngamma betadelta\r\nend\r\n", 18, 18, 22, true},
      {"copy of a hidden block", 6, kMarkBeta + K("H") + kDown + K("C"), kText, 18, 6, 10, false},
      {"move to the next line", 6, kMarkBeta + kDown + K("V"),
       "alpha \r\ngamma betadelta\r\nend\r\n", 14, 14, 18, true},
      {"move to beyond a shorter line", 18, K("B") + times(5, "\x04") + K("K") + "\x05" + K("V"),
       "alpha betadelta\r\ngamma \r\nend\r\n", 10, 10, 15, true},
      {"move inside the block", 6, kMarkBeta + kRight + K("V"), kText, 7, 6, 10, true},
      {"delete", 6, kMarkBeta + kDown + K("Y"), "alpha \r\ngamma delta\r\nend\r\n", 6, 0, 0, true},
      {"delete across lines", 8, K("B") + kDown + K("K") + K("Y"), "alpha belta\r\nend\r\n", 8, 0,
       0, true},
      {"delete a hidden block", 6, kMarkBeta + K("H") + K("Y"), kText, 6, 6, 10, false},
      {"to block begin", 6, kMarkBeta + kDown + Q("B"), kText, 6, 6, 10, true},
      {"to block end", 6, kMarkBeta + kDown + Q("K"), kText, 10, 6, 10, true},
  };
  for (const SessionCase& c : cases) {
    start(kText, c.cursor);
    EXPECT_EQ(run(c.keys), 0) << c.name;
    check(c);
  }
}

// The second run continues in the same editor, so it relies on the markers the first one set.
TEST_F(BlockSession, MarkersRememberPositionsAndMoveWithTheText) {
  start(kText, 6);
  run(K("1") + kDown + K("2") + Q("1"));
  EXPECT_EQ(m.editor.cursorOffset, 6);
  EXPECT_EQ(editorWorkspace(m.editor).markers[1], 6);
  EXPECT_EQ(editorWorkspace(m.editor).markers[2], 18);
  // a copy of "alpha" at the text start moves both markers on
  run(Q("R") + K("B") + times(5, "\x04") + K("K") + Q("R") + K("C") + Q("2"));
  // The 5 bytes of "alpha" went in at 0, before both markers: 6 becomes 11 and 18 becomes 23.
  EXPECT_EQ(editorWorkspace(m.editor).markers[1], 11);
  EXPECT_EQ(editorWorkspace(m.editor).markers[2], 23);
  EXPECT_EQ(m.editor.cursorOffset, 23);
}

// The text has 30 bytes and room for 33, while the copy would need 34. A refused copy must not set
// the modified flag either.
TEST_F(BlockSession, CopyWithoutRoomLeavesTheTextUnchanged) {
  start(kText, 6);
  m.editor.capacity = uint16_t(m.editor.textLength + 3);  // the block has 4 bytes
  m.fe.keys = {0x011B};                                   // Esc for the message
  run(kMarkBeta + kDown + K("C"));
  EXPECT_EQ(m.text(), kText);
  EXPECT_EQ(m.editor.blockBegin, 6);
  EXPECT_EQ(m.editor.blockEnd, 10);
  EXPECT_TRUE(m.fe.keys.empty());  // the message waited for Esc
  EXPECT_FALSE(EditorModified(m.editor));
}

TEST_F(BlockSession, CopyMarksTheTextModified) {
  start(kText, 6);
  run(kMarkBeta + kDown + K("C"));
  EXPECT_TRUE(EditorModified(m.editor));
}

}  // namespace
}  // namespace quillo
