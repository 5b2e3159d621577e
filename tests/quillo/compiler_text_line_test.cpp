// One text line from source to encoded row: tilde conversion, runs, link
// targets, colour codes, width and padding, and the character each error
// points at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillo/compiler/text_line.h"

namespace quillo {
namespace {

// The position in this list is what a link stores, counted from 1: a link to Intro encodes
// category byte 1, one to Later byte 2, whatever the case of the name in the source.
const std::vector<CategoryName> kCategories = {CategoryName("INTRO"), CategoryName("LATER")};

// `line` means something only while `failure` is empty, so tests assert on `failure` first.
struct Encoded {
  Outcome failure;
  EncodedLine line;
};

// Runs the three steps in order and stops at the first failure, which keeps that step's message
// and column.
Encoded Encode(std::string_view source, int innerWidth = 78) {
  MappedLine mapped;
  Encoded e;
  e.failure = ConvertTildes(source, mapped);
  if (!e.failure) e.failure = EncodeLine(mapped, kCategories, innerWidth, e.line);
  if (!e.failure) PadLine(e.line, innerWidth);
  return e;
}

std::vector<uint8_t> B(std::string_view s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// `width` counts screen columns after padding, so marker, link and colour bytes add nothing to it.
struct RowCase {
  const char* source;
  int innerWidth;
  std::vector<uint8_t> bytes;
  int width;
};

class RowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowTest, EncodesTheRow) {
  const RowCase& c = GetParam();
  Encoded e = Encode(c.source, c.innerWidth);
  // The message is read only when the assertion fails, that is, when `failure` holds a value.
  ASSERT_FALSE(e.failure) << e.failure->message.view();
  EXPECT_EQ(e.line.bytes, c.bytes);
  EXPECT_EQ(e.line.width, c.width);
}

// A run is 0, count, character and needs four equal bytes before the last one: "aaaaa" gives a run
// of 4 and a plain "a", while "aaaa" leaves only three and stays text. A single colour number is
// written twice, and 300 keeps its low byte, 44. Rows with a colour code or an unclosed link are
// padded to the inner width, the link's closing 1 coming after the blanks; plain rows are not.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowTest,
    ::testing::Values(
        RowCase{"", 78, {}, 0}, RowCase{"aa", 78, B("aa"), 2}, RowCase{"aaa", 78, B("aaa"), 3},
        RowCase{"aaaa", 78, B("aaaa"), 4},  // the last byte is never part of a run
        RowCase{"aaaaa", 78, {0, 4, 'a', 'a'}, 5}, RowCase{"baaaab", 78, {'b', 0, 4, 'a', 'b'}, 6},
        RowCase{"baaab", 78, B("baaab"), 5},
        RowCase{"~(Intro)Start~", 78, {1, 1, 0, 'S', 't', 'a', 'r', 't', 1}, 5},
        RowCase{"~(later+)x~", 78, {1, 2, 255, 0, 'x', 1}, 1},
        RowCase{"~(Later,258+)x~", 78, {1, 2, 255, 2, 'x', 1}, 1},  // the page's low byte
        RowCase{"~(SPECIAL,249)[a]b~", 78, {1, 255, 249, '[', 'a', ']', 'b', 1}, 1},
        RowCase{"~(SPECIAL,250)[a]~", 78, {1, 255, 250, '[', 'a', ']', 1}, 3},
        RowCase{"~(SPECIAL,246)[a~", 78, {1, 255, 246, '[', 'a', 1}, 2},  // no "]": no parameter
        RowCase{"~C(14)", 10, {2, 14, 14, 0, 10, ' '}, 10},
        RowCase{"~c(15,112)x", 5, {2, 15, 112, 'x', 0, 4, ' '}, 5},
        RowCase{"~C(0)xx", 4, {2, 0, 0, 'x', 'x', ' ', ' '}, 4},
        RowCase{"~C(300,128)xxx", 4, {2, 44, 128, 'x', 'x', 'x', ' '}, 4},
        RowCase{"~(Intro)ab", 6, {1, 1, 0, 'a', 'b', 0, 4, ' ', 1}, 6},
        RowCase{"~(Intro)abcde", 6, {1, 1, 0, 'a', 'b', 'c', 'd', 'e', ' ', 1}, 6}));

TEST(TextLine, AByteZeroIsAlwaysARun) {
  // Joined from pieces because a zero byte inside one literal would end the string early.
  std::string line = std::string("a") + '\0' + "b" + std::string(2, '\0') + "c" + '\0';
  Encoded e = Encode(line);
  ASSERT_FALSE(e.failure);
  EXPECT_EQ(e.line.bytes, (std::vector<uint8_t>{'a', 0, 1, 0, 'b', 0, 2, 0, 'c', 0, 1, 0}));
  EXPECT_EQ(e.line.width, 7);
}

TEST(TextLine, WidthAndTheFirstCharacterPastTheWindow) {
  Encoded e = Encode("~C(1)abcdef", 4);
  ASSERT_FALSE(e.failure);
  // A line that is too wide still encodes without a failure; only `overflow` tells of it.
  EXPECT_EQ(e.line.width, 6);
  // The index is 8, not the source's 9, as conversion makes the line one character shorter before
  // the "e".
  EXPECT_EQ(e.line.overflow, 8);  // "e", the fifth column, at index 8 of the converted line
  e = Encode("ab" + std::string(10, 'x'), 4);
  EXPECT_EQ(e.line.overflow, 4);  // inside a run
}

// `column` counts from 0 in the source, not in the converted line, and may be one past the end, as
// 2 for "x~".
struct FaultCase {
  const char* source;
  const char* message;
  int column;  // the character at fault in the source line
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, PointsAtTheCharacter) {
  const FaultCase& c = GetParam();
  Encoded e = Encode(c.source);
  // Must stop the test here, since the next lines dereference `failure`.
  ASSERT_TRUE(e.failure) << c.source;
  EXPECT_EQ(e.failure->message.view(), c.message);
  EXPECT_EQ(e.failure->column, c.column);
}

// Bytes 1 and 2 are refused in text because the encoded row uses them to mark links and colours.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(FaultCase{"ab~x", "( expected", 3}, FaultCase{"~~", "( expected", 1},
                      FaultCase{"~~C(3)", "( expected", 1}, FaultCase{"x~", "( expected", 2},
                      FaultCase{"~C~C(1)", "( expected", 2},
                      FaultCase{"  ~(Nope)", "Category NOPE not found", 4},
                      FaultCase{"~(Intro,x)", "Invalid number after ,", 8},
                      FaultCase{"~(Intro,1]", ") expected", 9},
                      FaultCase{"~(Intro)~C(1)", "Can't change colors in Highlight", 8},
                      FaultCase{"~C(,1)", "Invalid number after (", 3},
                      FaultCase{"~C(1,)", "Invalid number after ,", 5},
                      FaultCase{"~C(1 )", ") expected", 4},
                      FaultCase{"ab\x01", "Ctrl-A not allowed in text", 2},
                      FaultCase{"\x02", "Ctrl-B not allowed in text", 0}));

}  // namespace
}  // namespace quillo
