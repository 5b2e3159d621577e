// What make says about its source: the lines outside the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/source_notes.h"

namespace sqz {
namespace {

TEST(LinesOutsideWindow, NamesTheLinesAsRanges) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> text;  // row, column of a character
    Window window;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"all inside", {{2, 1}, {25, 80}}, {2, 1, 25, 80}, ""},
      {"the status line", {{1, 5}, {2, 1}}, {2, 1, 25, 80}, "line 1"},
      {"ranges",
       {{1, 1}, {3, 1}, {3, 9}, {4, 1}, {5, 80}, {9, 2}},
       {2, 2, 8, 79},
       "lines 1, 3-5, 9"},
      {"the last line", {{25, 1}}, {1, 1, 24, 80}, "line 25"},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    for (auto [row, column] : c.text) canvas.at(row, column) = makeCell('x', 0x07);
    EXPECT_EQ(linesOutsideWindow(canvas, c.window), c.lines) << c.what;
  }
  // Blanks in any colour are no text.
  Canvas coloured;
  for (uint16_t& cell : coloured.cells) cell = makeCell(' ', 0x4F);
  EXPECT_EQ(linesOutsideWindow(coloured, {10, 10, 12, 12}), "");
}

}  // namespace
}  // namespace sqz
