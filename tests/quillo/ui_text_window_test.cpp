/*
 * Console output is checked in a small window on a screen of dots, where a cell written outside
 * the window shows at once. The window, the text attribute and the cursor carry over from one call
 * to the next, so the order of calls in a test matters. Later tests cover window limits, console
 * start-up and key reading.
 */
#include "quillo/ui/text_window.h"

#include <gtest/gtest.h>

#include <string>

#include "quillo/ui/screen.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

// A 5 x 3 window at columns 10-14, rows 5-7 on a screen full of dots.
struct SmallWindow : UiMachine {
  // Setting the window puts the cursor in its top left corner, so tests write from there.
  // Attribute 0x1F differs from the 0x07 of the dots.
  SmallWindow() {
    fill('.');
    Window(10, 5, 14, 7);
    SetTextAttr(0x1F);
  }
  // The window's rows with one column of the screen on each side.
  std::string around(int row) { return text(row, 9, 15); }
  // Checks the ring of cells just outside the window: rows 4 and 8, columns 9 and 15.
  void expectFrameOfDotsUntouched() {
    EXPECT_EQ(text(4, 9, 15), ".......");
    EXPECT_EQ(text(8, 9, 15), ".......");
    for (int row = 5; row <= 7; ++row) {
      EXPECT_EQ(ch(9, row), '.') << row;
      EXPECT_EQ(ch(15, row), '.') << row;
    }
  }
};

TEST(UiTextWindow, WriteWrapsAndScrollsInsideTheWindow) {
  SmallWindow m;
  // 17 characters in rows of 5: the wrap after "o" scrolls "abcde" away, and "pq" lands on the
  // blanked last row.
  Write("abcdefghijklmnopq");
  EXPECT_EQ(m.around(5), ".fghij.");
  EXPECT_EQ(m.around(6), ".klmno.");
  EXPECT_EQ(m.around(7), ".pq   .");
  EXPECT_EQ(m.attr(12, 7), 0x1F);  // the new row was blanked in the text attribute
  EXPECT_EQ(m.attr(14, 7), 0x1F);
  m.expectFrameOfDotsUntouched();
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 3);
  EXPECT_EQ(m.cursor(), (ScreenPlace{12, 7}));
}

TEST(UiTextWindow, LineEndsCarriageReturnAndBackspace) {
  SmallWindow m;
  WriteLn("ab");
  // The carriage return lets X replace c, leaving the cursor in column 2. Two backspaces then
  // reach column 1 without erasing, and Y replaces X.
  Write("cd\rX");
  Write("\b\bY");  // a backspace stops at column 1
  EXPECT_EQ(m.around(5), ".ab....");
  EXPECT_EQ(m.around(6), ".Yd....");
  WriteLn();
  WriteLn("1");  // the line end on the last row scrolls
  EXPECT_EQ(m.around(5), ".Yd....");
  EXPECT_EQ(m.around(6), ".1.....");
  EXPECT_EQ(m.around(7), ".     .");
  EXPECT_EQ(WhereY(), 3);
  EXPECT_EQ(WhereX(), 1);
  m.expectFrameOfDotsUntouched();
}

TEST(UiTextWindow, WritingAFullRowMovesToTheNextRow) {
  SmallWindow m;
  Write("abcde");
  // The wrap comes with the fifth character, not with the next one written.
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
}

TEST(UiTextWindow, BellSoundsAndWritesNothing) {
  SmallWindow m;
  Write("a\ab");
  EXPECT_EQ(m.around(5), ".ab....");
  EXPECT_EQ(m.pc.tones().size(), 1u);
}

TEST(UiTextWindow, GotoXYIsRelativeAndIgnoresPlacesOutside) {
  SmallWindow m;
  GotoXY(2, 3);
  EXPECT_EQ(m.cursor(), (ScreenPlace{11, 7}));
  // Column 6 is past the width of 5, row 4 past the height of 3, and column 0 before the first;
  // each call leaves the cursor at 2,3.
  GotoXY(6, 1);
  GotoXY(1, 4);
  GotoXY(0, 1);
  EXPECT_EQ(m.cursor(), (ScreenPlace{11, 7}));
  WriteChar('Z');
  EXPECT_EQ(m.around(7), "..Z....");
  GotoXY(1, 1);
  WriteNumber(-42);
  EXPECT_EQ(m.around(5), ".-42...");
}

TEST(UiTextWindow, OutputFromACursorOutsideStaysInside) {
  SmallWindow m;
  HideCursor();  // row 26
  Write("ab");
  // Output resumes at the first column of the window's last row.
  EXPECT_EQ(m.around(7), ".ab....");
  m.expectFrameOfDotsUntouched();
}

TEST(UiTextWindow, ClearingInsideTheWindow) {
  SmallWindow m;
  Write("abcdefgh");
  GotoXY(2, 1);
  // Clears columns 2 to 5 of the row and leaves the cursor where it is, while ClrScr sends it to
  // the top left.
  ClrEol();
  EXPECT_EQ(m.around(5), ".a    .");
  EXPECT_EQ(m.cursor(), (ScreenPlace{11, 5}));
  ClrScr();
  for (int row = 5; row <= 7; ++row) EXPECT_EQ(m.around(row), ".     .") << row;
  EXPECT_EQ(m.attr(10, 5), 0x1F);
  EXPECT_EQ(m.cursor(), (ScreenPlace{10, 5}));
  m.expectFrameOfDotsUntouched();
}

TEST(UiTextWindow, InsertAndDeleteLinesMoveOnlyTheRowsBelowInTheWindow) {
  SmallWindow m;
  // 14 characters, one short of a full window: a fifteenth would wrap on the last row and scroll
  // the 1s away.
  Write("11111222223333");
  GotoXY(1, 2);
  // The 2s move down to the last row and the 3s drop out of the window.
  InsLine();
  EXPECT_EQ(m.around(5), ".11111.");
  EXPECT_EQ(m.around(6), ".     .");
  EXPECT_EQ(m.around(7), ".22222.");
  // The first call removes the blank row and pulls the 2s up; the second removes the 2s.
  DelLine();
  DelLine();
  EXPECT_EQ(m.around(5), ".11111.");
  EXPECT_EQ(m.around(6), ".     .");
  EXPECT_EQ(m.around(7), ".     .");
  m.expectFrameOfDotsUntouched();
}

TEST(UiTextWindow, WindowIsCutToTheScreenAndAnEmptyOneIgnored) {
  UiMachine m;
  EXPECT_TRUE(Window(70, 20, 90, 30));
  EXPECT_EQ(CurrentWindow(), (TextWindow{70, 20, 80, 25}));
  EXPECT_EQ(m.cursor(), (ScreenPlace{70, 20}));
  // The right edge lies left of the left edge here, and the next window starts past column 80;
  // both leave the old window set.
  EXPECT_FALSE(Window(5, 5, 4, 6));
  EXPECT_FALSE(Window(81, 1, 90, 2));
  EXPECT_EQ(CurrentWindow(), (TextWindow{70, 20, 80, 25}));
}

TEST(UiTextWindow, InitConsoleTakesTheAttributeUnderTheCursor) {
  UiMachine m;
  m.setCell(1, 1, 0x1741);
  Window(5, 5, 6, 6);
  // This must follow the Window call, which moves the cursor to its own corner.
  SetCursorOnScreen({1, 1});
  InitConsole();
  EXPECT_EQ(TextAttr(), 0x17);
  EXPECT_EQ(CurrentWindow(), (TextWindow{}));
}

TEST(UiTextWindow, ReadKeyGivesExtendedKeysInTwoSteps) {
  UiMachine m;
  EXPECT_FALSE(KeyPressed());
  m.type("a<F1>");
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code is still to come
  EXPECT_EQ(ReadKey(), 0x3B);
  EXPECT_FALSE(KeyPressed());
}

TEST(UiTextWindow, ReadKeyCodeTable) {
  struct Case {
    const char* script;
    uint16_t code;
  };
  // A character key gives its code in the low byte; an extended key gives its scan code in the
  // high byte over a zero low byte. Characters 224 and 255 must still count as plain characters.
  for (const Case& c : {Case{"a", 0x0061}, Case{"<Enter>", 0x000D}, Case{"<Esc>", 0x001B},
                        Case{"<F1>", 0x3B00}, Case{"<C-Left>", 0x7300}, Case{"<A-x>", 0x2D00},
                        Case{"<#255>", 0x00FF}, Case{"<#224>", 0x00E0}, Case{"<C-q>", 0x0011}}) {
    UiMachine m;
    m.type(c.script);
    EXPECT_EQ(ReadKeyCode(), c.code) << c.script;
  }
}

}  // namespace
}  // namespace quillo
