/*
 * Each test fills the screen with a pattern, saves some rows, overwrites the whole screen with '#'
 * and restores. It then checks cell by cell which places hold the pattern again and which still
 * hold '#'. The saved state also carries the window, the text attribute and the cursor.
 */
#include "quillo/ui/saved_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

// Every cell holds a letter of its row and an attribute of its column, so a
// cell copied to the wrong place shows.
struct PatternScreen : UiMachine {
  PatternScreen() {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) setCell(column, row, original(column, row));
  }
  // Column 3 of row 2 gives 0x0342: attribute 3, character 'B'.
  static uint16_t original(int column, int row) {
    return uint16_t((column << 8) | ('A' + row - 1));
  }
  // Column 79 has attribute 0x4F in the pattern too, but '#' lies outside 'A' to 'Y', so no
  // overwritten cell passes for an original.
  void scribble() {
    for (int row = 1; row <= 25; ++row) PutText(0x4F, 1, row, std::string(80, '#'));
  }
  bool restored(int column, int row) { return Cell(column, row) == original(column, row); }
};

TEST(UiSavedRows, RestoreRowsBringsBackRowsWindowAttributeAndCursor) {
  PatternScreen m;
  Window(5, 4, 60, 20);
  SetTextAttr(0x3B);
  GotoXY(7, 2);
  auto saved = std::make_unique<SavedScreen>();
  SaveRows(*saved, 3, 5);

  m.scribble();
  // Everything saved besides the cells is changed too, so a value that merely stayed put cannot
  // pass.
  Window(1, 1, 80, 25);
  SetTextAttr(0x07);
  HideCursor();
  RestoreRows(*saved, 3, 5);

  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(m.ch(column, 2), '#');
    EXPECT_TRUE(m.restored(column, 3)) << column;
    EXPECT_TRUE(m.restored(column, 5)) << column;
    EXPECT_EQ(m.ch(column, 6), '#');
  }
  EXPECT_EQ(CurrentWindow(), (TextWindow{5, 4, 60, 20}));
  EXPECT_EQ(TextAttr(), 0x3B);
  // Place 7,2 in a window that starts at 5,4 is screen column 5 + 7 - 1 = 11, row 4 + 2 - 1 = 5.
  EXPECT_EQ(m.cursor(), (ScreenPlace{11, 5}));
}

TEST(UiSavedRows, AHiddenCursorStaysHiddenAndUnsavedRowsAreNotTouched) {
  PatternScreen m;
  HideCursor();
  auto saved = std::make_unique<SavedScreen>();
  SaveRows(*saved, 24, 30);  // cut to row 25
  m.scribble();
  // The restore asks for more rows than were saved; only 24 and 25 come back.
  RestoreRows(*saved, 1, 25);
  EXPECT_EQ(m.cursor().row, 26);
  EXPECT_EQ(m.ch(1, 23), '#');
  EXPECT_TRUE(m.restored(1, 24));
  EXPECT_TRUE(m.restored(80, 25));
}

TEST(UiSavedRows, RestoreRowsAroundColumns2To79GivesBackOnlyColumns1And80) {
  PatternScreen m;
  auto saved = std::make_unique<SavedScreen>();
  SaveRows(*saved, 1, 25);
  m.scribble();
  RestoreRowsAround(*saved, 1, 25, 2, 5, 79, 10);
  for (int row = 1; row <= 25; ++row) {
    bool inside = row >= 5 && row <= 10;
    for (int column = 1; column <= 80; ++column) {
      bool expectRestored = !inside || column == 1 || column == 80;
      EXPECT_EQ(m.restored(column, row), expectRestored) << column << "," << row;
    }
  }
}

TEST(UiSavedRows, RestoreRowsAroundSkipsASideThatReachesTheEdge) {
  struct Case {
    int left, right;
    int firstRestored, lastRestored;  // on the rectangle's rows: 1..first-1 and last+1..80
  };
  // With 1-40 there is no left strip, so 0 makes the first test false for every column; with
  // 20-80, 81 does the same for the right. 0-99 overhangs both edges and restores neither side.
  for (const Case& c : {Case{1, 40, 0, 40}, Case{20, 80, 20, 81}, Case{0, 99, 1, 80}}) {
    PatternScreen m;
    auto saved = std::make_unique<SavedScreen>();
    SaveRows(*saved, 2, 24);
    m.scribble();
    RestoreRowsAround(*saved, 2, 24, c.left, 3, c.right, 23);
    for (int column = 1; column <= 80; ++column) {
      bool expectRestored = column < c.firstRestored || column > c.lastRestored;
      EXPECT_EQ(m.restored(column, 12), expectRestored)
          << c.left << "-" << c.right << " " << column;
    }
    EXPECT_TRUE(m.restored(40, 2));   // above the rectangle
    EXPECT_TRUE(m.restored(40, 24));  // below it
    EXPECT_EQ(m.ch(40, 1), '#');      // not among the rows given
  }
}

}  // namespace
}  // namespace quillo
