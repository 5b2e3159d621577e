// Screens from plain text and an attribute map, and the messages for maps
// that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/text_art.h"

namespace sqz {
namespace {

// The map has a legend up to "---", then one line for each screen row, whose characters pick
// attributes from the legend by position. Cells past the end of a map line, or below the last one,
// take the default.
TEST(TextArt, TextAndLegendGiveTheCells) {
  std::string text = "Hi\tthere\r\n\n\xe2\x95\x94\xe2\x95\x90x\n";
  std::string map =
      "# a comment\n"
      "\n"
      "H=1E\n"
      "#=4F\n"
      " =70\n"
      "default=02\n"
      "---\n"
      "H#  \n"
      "\n"
      "#\n";
  Canvas canvas;
  std::string error;
  // The map's own default=02 wins over the 07h passed here, as the cells checked below show.
  ASSERT_TRUE(readTextArt(text, map, 0x07, canvas, error)) << error;
  EXPECT_EQ(canvas.at(1, 1), makeCell('H', 0x1E));
  EXPECT_EQ(canvas.at(1, 2), makeCell('i', 0x4F));
  EXPECT_EQ(canvas.at(1, 3), makeCell(' ', 0x70));  // the legend gives the blank
  EXPECT_EQ(canvas.at(1, 9), makeCell('t', 0x02));  // the tab went to column 9
  EXPECT_EQ(canvas.at(2, 1), makeCell(' ', 0x02));
  // The three bytes of this glyph fill one column, so "x" lands in column 3.
  EXPECT_EQ(canvas.at(3, 1), makeCell(0xC9, 0x4F));  // UTF-8 glyphs become CP437
  EXPECT_EQ(canvas.at(3, 2), makeCell(0xCD, 0x02));
  EXPECT_EQ(canvas.at(3, 3), makeCell('x', 0x02));
  EXPECT_EQ(canvas.at(25, 80), makeCell(' ', 0x02));
}

TEST(TextArt, WithoutAMapEveryCellTakesTheDefault) {
  Canvas canvas;
  std::string error;
  ASSERT_TRUE(readTextArt("AB", std::nullopt, 0x1F, canvas, error)) << error;
  EXPECT_EQ(canvas.at(1, 2), makeCell('B', 0x1F));
  EXPECT_EQ(canvas.at(25, 80), makeCell(' ', 0x1F));
}

TEST(TextArt, SaysWhatIsWrongAndWhere) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> map;
    const char* message;
  };
  std::string lines26;
  for (int i = 0; i < 26; ++i) lines26 += "x\n";
  const std::vector<Case> cases = {
      {"text too long", std::string(81, 'x'), std::nullopt, "text line 1: longer than 80"},
      {"tab past the edge", std::string(79, 'x') + "\tY", std::nullopt, "longer than 80"},
      {"text too tall", lines26, std::nullopt, "text line 26: a screen holds 25"},
      {"no legend end", "x", "A=1F\n", "no \"---\""},
      {"bad legend line", "x", "A=1G\n---\n", "attribute map line 1: expected"},
      {"bad default", "x", "default=123\n---\n", "attribute map line 1"},
      {"unknown map character", "x", "A=1F\n---\nAAB\n", "line 3: column 3: \"B\" is not"},
      {"map too wide", "x", "---\n" + std::string(81, ' '), "line 2: longer than 80"},
      {"map too tall", "x", "x=07\n---\n" + lines26, "line 28: a screen holds 25"},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    std::string error;
    std::optional<std::string_view> map;
    // Only a view of the string in the case table, which outlives the call. Without a map it stays
    // empty, which differs from a map with no text.
    if (c.map) map = *c.map;
    EXPECT_FALSE(readTextArt(c.text, map, 0x07, canvas, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace sqz
