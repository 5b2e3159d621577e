/*
 * Draws framed windows on a test screen and reads the cells back, singly or as rows of text.
 * Glyphs turns a readable pattern into the characters that FrameStyleOf gives for a style, and the
 * character codes themselves are pinned separately with Cp. FramedWindow also makes the interior
 * of the frame the current text window, which later tests check through CurrentWindow, the cursor
 * and the place where Write puts its output.
 */
#include "quillo/ui/framed_window.h"

#include <gtest/gtest.h>

#include <string>

#include "quillo/ui/text_window.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::Cp;
using testing::UiMachine;

// Writes `pattern` with '-' standing for the style's horizontal line, '|'
// for its vertical line and the corners as '{' '}' (top) '[' ']' (bottom).
std::string Glyphs(const std::string& pattern, int style = 1) {
  const FrameStyle& f = FrameStyleOf(style);
  std::string out;
  for (char c : pattern) {
    switch (c) {
      case '-':
        out += char(f.horizontal);
        break;
      case '|':
        out += char(f.vertical);
        break;
      case '{':
        out += char(f.topLeft);
        break;
      case '}':
        out += char(f.topRight);
        break;
      case '[':
        out += char(f.bottomLeft);
        break;
      case ']':
        out += char(f.bottomRight);
        break;
      default:
        // Other characters pass through unchanged, so titles, blanks and the scroll marks can
        // stand in a pattern.
        out += c;
        break;
    }
  }
  return out;
}

// A frame at column 10, row 5: 6 wide, 3 high, so the cells are columns
// 10-17 and rows 5-9; the interior is columns 11-16, rows 6-8.
struct FrameFixture : UiMachine {
  // The dots show which cells a draw has touched.
  FrameFixture() { fill('.'); }
  void draw(std::string_view title, int marks = scrollMark::none, int thumb = 0, int style = 1,
            bool clear = true) {
    // Width and height are those of the interior; the border adds one cell on each side, which
    // makes 6 by 3 cover 8 by 5.
    FramedWindow(title, clear, style, 0x1E, 10, 5, 6, 3, marks, thumb);
  }
  // Columns 9 to 18 take in one cell on either side of the frame, so a draw that runs over shows.
  std::string row(int r) { return text(r, 9, 18); }
};

TEST(UiFramedWindow, SingleLineFrameCellByCell) {
  FrameFixture m;
  m.draw("Ab");
  EXPECT_EQ(m.row(4), "..........");
  EXPECT_EQ(m.row(5), Glyphs(".{--Ab--}."));
  EXPECT_EQ(m.row(6), Glyphs(".|      |."));
  EXPECT_EQ(m.row(7), Glyphs(".|      |."));
  EXPECT_EQ(m.row(8), Glyphs(".|      |."));
  EXPECT_EQ(m.row(9), Glyphs(".[------]."));
  EXPECT_EQ(m.row(10), "..........");
  EXPECT_EQ(Glyphs("{}|-[]"), Cp({218, 191, 179, 196, 192, 217}));
  // The frame's attribute covers the border, the title and the cleared interior alike, while the
  // cells just outside keep 07h.
  for (int row = 5; row <= 9; ++row)
    for (int column = 10; column <= 17; ++column)
      EXPECT_EQ(m.attr(column, row), 0x1E) << column << "," << row;
  EXPECT_EQ(m.attr(9, 5), 0x07);
  EXPECT_EQ(m.attr(18, 9), 0x07);
}

TEST(UiFramedWindow, TitleIsCutAndCentredWithTheOddCellOnTheRight) {
  struct Case {
    int width;
    std::string title, top;
  };
  // Width 5 with "Ab" leaves three cells, one on the left and two on the right. A title longer
  // than the width loses its end, and at width 0 only the corners are left.
  for (const Case& c :
       {Case{6, "Ab", "{--Ab--}"}, Case{5, "Ab", "{-Ab--}"}, Case{4, "Abcdefg", "{Abcd}"},
        Case{4, "", "{----}"}, Case{3, " T ", "{ T }"}, Case{0, "x", "{}"}}) {
    UiMachine m;
    FramedWindow(c.title, false, 2, 0x70, 1, 1, c.width, 1);
    EXPECT_EQ(m.text(1, 1, c.width + 2), Glyphs(c.top, 2)) << c.width << " " << c.title;
    EXPECT_EQ(m.text(3, 1, c.width + 2), Glyphs("[" + std::string(size_t(c.width), '-') + "]", 2));
  }
}

TEST(UiFramedWindow, ScrollMarksAndThumb) {
  struct Case {
    int marks, thumb;
    std::string top, r6, r7, r8, bottom;
  };
  // An arrow replaces the right-hand corner and blanks the cell before it. The thumb sits on the
  // right border at that row of the interior, counted from 1; 0 draws none, and 9 ends up on the
  // last of the three rows.
  const std::string up = Cp({24}), down = Cp({25}), both = Cp({18}), box = Cp({254});
  for (const Case& c : {
           Case{scrollMark::none, 0, "{------}", "|      |", "|      |", "|      |", "[------]"},
           Case{scrollMark::up, 1, "{----- " + up, "|      " + box, "|      |", "|      |",
                "[------]"},
           Case{scrollMark::down, 2, "{------}", "|      |", "|      " + box, "|      |",
                "[----- " + down},
           Case{scrollMark::both, 9, "{----- " + both, "|      |", "|      |", "|      " + box,
                "[----- " + both},
       }) {
    FrameFixture m;
    m.draw("", c.marks, c.thumb);
    EXPECT_EQ(m.text(5, 10, 17), Glyphs(c.top)) << c.marks;
    EXPECT_EQ(m.text(6, 10, 17), Glyphs(c.r6)) << c.marks;
    EXPECT_EQ(m.text(7, 10, 17), Glyphs(c.r7)) << c.marks;
    EXPECT_EQ(m.text(8, 10, 17), Glyphs(c.r8)) << c.marks;
    EXPECT_EQ(m.text(9, 10, 17), Glyphs(c.bottom)) << c.marks;
  }
}

TEST(UiFramedWindow, StylesBlankSingleDoubleAndAboveTwo) {
  EXPECT_EQ(Glyphs("{-}|[]", 0), "      ");
  EXPECT_EQ(Glyphs("{-}|[]", 2), Cp({201, 205, 187, 186, 200, 188}));
  // Comparing addresses shows that a number out of range gets the very entry of the nearest style,
  // 2 or 0.
  EXPECT_EQ(&FrameStyleOf(7), &FrameStyleOf(2));
  EXPECT_EQ(&FrameStyleOf(-1), &FrameStyleOf(0));
  FrameFixture m;
  m.draw("", scrollMark::none, 0, 5);
  EXPECT_EQ(m.row(5), Glyphs(".{------}.", 2));
  // Drawn over the double frame from above: style 0 must write its blanks, not just leave the
  // border out.
  m.draw("", scrollMark::none, 0, 0);
  EXPECT_EQ(m.row(5), "." + std::string(8, ' ') + ".");
}

TEST(UiFramedWindow, InteriorBecomesTheTextWindowClearedOrNot) {
  FrameFixture m;
  SetTextAttr(0x07);
  m.draw("T", scrollMark::none, 0, 1, false);
  // Window edges are screen coordinates, both ends included: columns 11 to 16 and rows 6 to 8,
  // just inside the border.
  EXPECT_EQ(CurrentWindow(), (TextWindow{11, 6, 16, 8}));
  EXPECT_EQ(TextAttr(), 0x1E);
  EXPECT_EQ(m.cursor(), (ScreenPlace{11, 6}));
  EXPECT_EQ(m.text(7, 11, 16), "......");  // not cleared
  EXPECT_EQ(m.attr(11, 7), 0x07);

  m.draw("T");
  EXPECT_EQ(m.text(7, 11, 16), "      ");
  EXPECT_EQ(m.attr(11, 7), 0x1E);
  EXPECT_EQ(m.attr(16, 8), 0x1E);
}

TEST(UiFramedWindow, OutputInsideStaysInsideTheInterior) {
  FrameFixture m;
  m.draw("Title");
  // The first line has 43 characters and takes eight rows of six, the last holding only "g". The
  // second adds "and mo" and "re", so the three-row interior scrolls and ends with those two rows
  // at the bottom. The border must not scroll along.
  Write("The quick brown fox jumps over the lazy dog\r\nand more");
  EXPECT_EQ(m.row(5), Glyphs(".{Title-}."));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(m.text(row, 9, 10), Glyphs(".|")) << row;
    EXPECT_EQ(m.text(row, 17, 18), Glyphs("|.")) << row;
  }
  EXPECT_EQ(m.row(9), Glyphs(".[------]."));
  EXPECT_EQ(m.text(7, 11, 16), "and mo");
  EXPECT_EQ(m.text(8, 11, 16), "re    ");
}

TEST(UiFramedWindow, AFrameWithoutInteriorKeepsTheWindow) {
  UiMachine m;
  Window(2, 2, 10, 10);
  m.fill('.');
  // Clearing is asked for, but with no interior there is nothing to clear and no window to set.
  // The four corners are drawn side by side, and the earlier window must keep both its edges and
  // its dots.
  FramedWindow("", true, 1, 0x1E, 30, 5, 0, 0);
  EXPECT_EQ(CurrentWindow(), (TextWindow{2, 2, 10, 10}));
  EXPECT_EQ(m.text(5, 30, 31), Glyphs("{}"));
  EXPECT_EQ(m.text(6, 30, 31), Glyphs("[]"));
  EXPECT_EQ(m.text(2, 2, 10), ".........");  // nothing was cleared
}

}  // namespace
}  // namespace quillo
