// Display operations: the argument fields, CLEAR, SCROLL and MOVE LINES with
// their limits, showing and filling off-screen pages, and print screen
// through the platform's printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loader/argument_fields.h"
#include "loader/console.h"
#include "loader/page_display.h"
#include "tests/loader/command_test_machine.h"

namespace mirtax::testing {
namespace {

// Checks the display operations against video memory cell by cell. Argument fields are read
// straight from text, and the page tests call displayPage and copyScreenToPage directly; CLEAR,
// SCROLL, MOVE LINES and PRINT SCREEN go in as command text through the hooked int 10h of the
// CommandTest fixture. Most tests first fill a page with a pattern that tells rows or cells apart,
// so a moved or wrongly touched cell shows. CLEAR, SCROLL and MOVE LINES count rows and columns
// from 0, while the cell helpers and PRINT SCREEN count from 1. Print tests read back the file
// that the platform's printer writes.
TEST(ArgumentFields, ReadsFieldsInOrder) {
  struct Case {
    const char* text;
    std::vector<int16_t> values;
  };
  // An empty field ends the reading: "1,,3,4" gives 1 and then zeros although 3 and 4 follow. A
  // field that is no number gives 0 but the next is still read, so the fifth field of
  // "x1,-,$,--1,2" is 2. A decimal above 32767 gives 0, while hex digits are taken as a bit
  // pattern: $8000 is -32768.
  for (const Case& c : std::vector<Case>{
           {"1,2,3", {1, 2, 3, 0}},
           {"1,,3,4", {1, 0, 0, 0}},
           {",5", {0, 0}},
           {"", {0, 0}},
           {"  007 9,4", {7, 4}},
           {"000,12", {0, 12}},
           {"-32768,32767,32768", {-32768, 32767, 0}},
           {"$FF,$8000,$fFfF,$12345", {255, -32768, -1, 0}},
           {"1234567,8", {0, 8}},
           {"123456,8", {0, 8}},
           {"12345 6,8", {12345, 8}},
           {"x1,-,$,--1,2", {0, 0, 0, 0, 2}},
       }) {
    ArgumentFields fields(c.text);
    // Several rows expect more values than the text has fields, as next() may be called past the
    // end and then gives 0.
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(fields.next(), c.values[i]) << c.text << " field " << i;
  }
}

class DisplayOps : public CommandTest {
 protected:
  // Each line of page 0 holds its own letter, attribute 07h.
  void letterLines() {
    // Row 1 gets 'A' and row 25 'Y', so a letter read back names the row it came from.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        setCell(0, row, column, uint16_t(0x0700 | ('A' + row - 1)));
  }
  char lineLetter(int row, int column = 1) { return char(lm.cell(0, row, column) & 0xFF); }

  // The rectangle (0-based, inclusive) holds blanks of `attribute` and
  // everything else keeps the letter lines.
  void expectCleared(int top, int left, int bottom, int right, uint8_t attribute) {
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) {
        // With -1 for all four edges no cell is inside, which makes the call a check that the
        // whole screen is untouched.
        bool inside = row >= top && row <= bottom && column >= left && column <= right;
        uint16_t want = inside ? uint16_t(attribute << 8 | ' ') : uint16_t(0x0700 | ('A' + row));
        ASSERT_EQ(lm.cell(0, row + 1, column + 1), want) << row << "," << column;
      }
  }
};

TEST_F(DisplayOps, ClearWholeScreenInColourOne) {
  letterLines();
  // The colour field becomes the background over foreground 7: colour 1 gives attribute 17h,
  // colour 14 gives E7h.
  command("CLEAR 0,0,24,79,1");
  expectCleared(0, 0, 24, 79, 0x17);
}

TEST_F(DisplayOps, ClearIsLimitedToTheScreen) {
  letterLines();
  // Bottom 30 and right 100 are cut to 24 and 79; in the second command the negative top and left
  // become 0.
  command("CLEAR 5,10,30,100,0");
  expectCleared(5, 10, 24, 79, 0x07);
  letterLines();
  command("CLEAR -3,-1,1,2,14");
  expectCleared(0, 0, 1, 2, 0xE7);
}

TEST_F(DisplayOps, EmptyFieldStopsTheReading) {
  letterLines();
  command("CLEAR 1,,3,4,5");  // top 1, bottom 0: nothing to blank
  expectCleared(-1, -1, -1, -1, 0);
  command("CLEAR 0,,3,4,5");  // one cell, colour 0
  expectCleared(0, 0, 0, 0, 0x07);
}

TEST_F(DisplayOps, ScrollUpAndDownByOneLine) {
  letterLines();
  // Every line moves up one row, 'A' is lost, and the freed bottom line is blanked in 17h.
  command("SCROLL UP 0,0,24,79,1");
  EXPECT_EQ(lineLetter(1), 'B');
  EXPECT_EQ(lineLetter(24), 'Y');
  EXPECT_EQ(lm.cell(0, 25, 80), 0x1720);

  letterLines();
  // Rows 2-3 and columns 5-9 counted from 0 are rows 3-4 and columns 6-10 of the cells. 'C' moves
  // down over 'D' inside the rectangle only, and the freed upper line becomes blanks in 27h.
  command("SCROLL DOWN 2,5,3,9,2");
  EXPECT_EQ(lm.cell(0, 3, 6), 0x2720);
  EXPECT_EQ(lineLetter(4, 6), 'C');
  EXPECT_EQ(lineLetter(4, 5), 'D');  // left of the rectangle
  EXPECT_EQ(lineLetter(5, 6), 'E');  // below it

  letterLines();
  command("SCROLL XYZ 0,0,1,79,0");  // anything but U scrolls down
  EXPECT_EQ(lineLetter(2), 'A');
  EXPECT_EQ(lm.cell(0, 1, 1), 0x0720);
}

TEST_F(DisplayOps, ScrollLimitsAndEmptyFields) {
  letterLines();
  // Bottom 99 is cut to 24, so row 21 takes 'V' from row 22 and the blank line appears on row 25.
  command("SCROLL U 20,0,99,79,0");
  EXPECT_EQ(lineLetter(21), 'V');
  EXPECT_EQ(lineLetter(24), 'Y');
  EXPECT_EQ(lm.cell(0, 25, 1), 0x0720);
  letterLines();
  command("SCROLL U 3,,9");  // top 3, bottom 0: nothing moves
  expectCleared(-1, -1, -1, -1, 0);
}

TEST_F(DisplayOps, MoveLinesShiftsABlock) {
  letterLines();
  command("MOVE LINES 1,2,23");
  EXPECT_EQ(lineLetter(1), 'A');
  EXPECT_EQ(lineLetter(2), 'B');
  // Row 3 must show 'B' and row 25 'X', each the letter of the row above it.
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(lineLetter(row, 80), char('A' + row - 2)) << row;

  letterLines();
  command("MOVE LINES 3,0,2");
  EXPECT_EQ(lineLetter(1), 'D');
  EXPECT_EQ(lineLetter(2), 'E');
  EXPECT_EQ(lineLetter(3), 'C');
}

TEST_F(DisplayOps, MoveLinesStaysInsideTheScreen) {
  pc::FarPtr screen = pageAddress(0);
  struct Case {
    const char* text;
    std::string letters;  // lines 1-25 afterwards
  };
  for (const Case& c : std::vector<Case>{
           {"MOVE LINES 20,0,10", "UVWXYFGHIJKLMNOPQRSTUVWXY"},
           {"MOVE LINES 0,20,10", "ABCDEFGHIJKLMNOPQRSTABCDE"},
           {"MOVE LINES 30,0,1", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
           {"MOVE LINES 0,-1,3", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
           {"MOVE LINES 0,1,-5", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
           {"MOVE LINES 0,1", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
       }) {
    letterLines();
    // The 25 lines of 160 bytes end at offset 4000, so this word lies just behind them and a copy
    // that runs over the end changes it.
    lm.memory().setWord(screen.segment, uint16_t(screen.offset + 4000), 0xBEEF);
    command(c.text);
    std::string letters;
    for (int row = 1; row <= 25; ++row) letters += lineLetter(row, 40);
    EXPECT_EQ(letters, c.letters) << c.text;
    EXPECT_EQ(lm.memory().word(screen.segment, uint16_t(screen.offset + 4000)), 0xBEEF) << c.text;
  }
}

TEST_F(DisplayOps, DisplayPageAtOnceTakesThePageSettings) {
  fillDistinct(1, 0x1E);
  // The two pages get different colours so the checks can tell them apart: the mode control of
  // page 1 takes effect, while the stored colour of page 0 stays 7.
  pageSettings(1).modeControl = 0x09;
  pageSettings(1).colour = 4;
  pageSettings(0).colour = 7;
  // The cursor starts away from the corner, otherwise its move to 0,0 would not show.
  setCursor(12, 40);
  displayPage(1, ' ');
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(lm.cell(0, row, 17), Marker(row, 17, 0x1E)) << row;
  EXPECT_EQ(switches().modeControl, 0x09);
  EXPECT_EQ(pageSettings(0).colour, 7);
  EXPECT_EQ(lm.cursor().row, 0);
  EXPECT_EQ(lm.cursor().column, 0);
  // Offset 158 is the character byte of row 1, column 80. The cast drops the attribute, so the 0
  // passed to Marker does not matter.
  EXPECT_EQ(imageBuffer()[2 * 79], uint8_t(Marker(1, 80, 0)));  // through the buffer
}

TEST_F(DisplayOps, ScrollInFromAboveLeavesLineOneBlank) {
  fillDistinct(3, 0x1E);
  lm.fillPage(0, 0x0741);
  // The line left blank takes the console attribute, so 30h tells it from the old 07h screen
  // content.
  setConsoleAttribute(0x30);
  displayPage(3, 'D');
  EXPECT_EQ(lm.cell(0, 1, 1), 0x3020);
  EXPECT_EQ(lm.cell(0, 1, 80), 0x3020);
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(lm.cell(0, row, 1), Marker(row, 1, 0x1E)) << row;
    EXPECT_EQ(lm.cell(0, row, 80), Marker(row, 80, 0x1E)) << row;
  }
}

TEST_F(DisplayOps, ScrollInFromBelowShowsAllLines) {
  fillDistinct(2, 0x1E);
  lm.fillPage(0, 0x0741);
  displayPage(2, 'U');
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(lm.cell(0, row, 1), Marker(row, 1, 0x1E)) << row;
    EXPECT_EQ(lm.cell(0, row, 80), Marker(row, 80, 0x1E)) << row;
  }
}

// Each of the 25 steps of a scroll-in pauses with its state on the screen,
// and the effect takes about a third of a second; shown at once, a page takes
// no time.
TEST_F(DisplayOps, ScrollInShowsEachStepForItsShareOfAThirdOfASecond) {
  struct Case {
    char effect;
    int pageLineAtPause(int step) const { return effect == 'U' ? step : 26 - step; }
  };
  for (Case c : {Case{'U'}, Case{'D'}}) {
    fillDistinct(2, 0x1E);
    lm.fillPage(0, 0x0741);
    std::vector<uint16_t> edgeLine;  // line 25 (U) or line 1 (D) at each pause
    lm.fe.onPause = [&](pc::Pc&) { edgeLine.push_back(lm.cell(0, c.effect == 'U' ? 25 : 1, 1)); };
    uint64_t started = lm.pc().now();
    displayPage(2, c.effect);
    uint64_t took = lm.pc().now() - started;
    // The hook holds references to locals of this round and must be gone before they are.
    lm.fe.onPause = nullptr;
    // The size must hold before the fixed indexes below are used, hence ASSERT.
    ASSERT_EQ(edgeLine.size(), 25u) << c.effect;
    for (int step = 1; step <= 24; ++step)
      EXPECT_EQ(edgeLine[size_t(step - 1)], Marker(c.pageLineAtPause(step), 1, 0x1E))
          << c.effect << " step " << step;
    EXPECT_EQ(edgeLine[24], c.effect == 'U' ? Marker(25, 1, 0x1E) : uint16_t(0x0720)) << c.effect;
    EXPECT_GE(took, 280u) << c.effect;
    EXPECT_LE(took, 400u) << c.effect;
  }
  int pauses = 0;
  lm.fe.onPause = [&](pc::Pc&) { ++pauses; };
  uint64_t started = lm.pc().now();
  displayPage(2, ' ');
  EXPECT_EQ(lm.pc().now(), started);
  EXPECT_EQ(pauses, 0);
  lm.fe.onPause = nullptr;
}

TEST_F(DisplayOps, DisplayPageInMonoModeReadsTheBuffersBehindTheProgram) {
  lm.settings.adapter = pc::Adapter::mono;
  // The adapter setting is read when the PC is built, so it needs a new one.
  restart();
  ASSERT_EQ(pageAddress(1).segment, kMonoBuffers);
  fillDistinct(2, 0x70);
  command("*DP 2");
  EXPECT_EQ(lm.memory().word(0xB000, 160 * 24 + 2 * 5), Marker(25, 6, 0x70));
  // The screen now shows page 2, so copying it to page 1 must give page 1 the markers of page 2.
  command("*FP 1");
  EXPECT_EQ(lm.cell(1, 25, 6), Marker(25, 6, 0x70));
}

TEST_F(DisplayOps, CopyScreenToPageTakesPageZeroSettings) {
  fillDistinct(0, 0x4F);
  // All six values differ, so settings copied into the wrong field show.
  pageSettings(0) = {3, 0x09, 4, 5, 6, 7};
  copyScreenToPage(2);
  EXPECT_EQ(lm.cell(2, 1, 1), Marker(1, 1, 0x4F));
  EXPECT_EQ(lm.cell(2, 25, 80), Marker(25, 80, 0x4F));
  EXPECT_EQ(pageSettings(2).colour, 3);
  EXPECT_EQ(pageSettings(2).modeControl, 0x09);
  EXPECT_EQ(pageSettings(2).top, 4);
  EXPECT_EQ(pageSettings(2).right, 7);
}

class PrintScreen : public DisplayOps {
 protected:
  // The printer file has to be set before the restart that builds the PC from the settings. The
  // screen is then blanked so that rows print only what a test writes.
  void SetUp() override {
    printer = (std::filesystem::path(lm.dir.path()) / "printer.out").string();
    lm.settings.printerFile = printer;
    restart();
    lm.fillPage(0, 0x0720);
  }
  void writeRow(int row, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      setCell(0, row, int(i) + 1, uint16_t(0x0700 | uint8_t(text[i])));
  }
  // Returns everything printed so far, read as binary to keep CR LF as sent. A test with several
  // commands therefore notes the size before each one.
  std::string printed() {
    std::ifstream in(printer, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string printer;
};

// Trailing blanks of a row are dropped, but an all-blank row keeps one before its line end.
TEST_F(PrintScreen, RowOfBlanksPrintsOneBlank) {
  command("PRINT SCREEN 1,1,1,80");
  EXPECT_EQ(printed(), " \r\n");
}

TEST_F(PrintScreen, WholeScreenByDefault) {
  writeRow(1, "Top");
  writeRow(25, "   Bottom");
  command("PRINT SCREEN");
  std::string want = "Top\r\n";
  for (int row = 2; row <= 24; ++row) want += " \r\n";
  want += "   Bottom\r\n";
  EXPECT_EQ(printed(), want);
}

TEST_F(PrintScreen, PlainModeBlanksOtherCharacters) {
  // The literal is split because a hex escape takes in following hex digits: "\x01B" would be a
  // single escape.
  writeRow(1,
           "A\x01"
           "B\x80\x7F"
           "C\xDB\x02");
  command("*PS 1,1,1,80");
  // 01h, 80h, DBh and 02h become blanks while 7Fh stays. The last two then count as trailing
  // blanks and are dropped, so the replacement comes before the trimming.
  EXPECT_EQ(printed(),
            "A B \x7F"
            "C\r\n");
}

TEST_F(PrintScreen, IbmModeSendsEveryCharacterUnchanged) {
  writeRow(1,
           "A\x01"
           "B\x80\x7F"
           "C\xDB\x02");
  command("PRINT SCREEN IBM,1,1,1,80");
  EXPECT_EQ(printed(),
            "A\x01"
            "B\x80\x7F"
            "C\xDB\x02\r\n");
}

TEST_F(PrintScreen, RectangleAndFieldsThatAreNoNumber) {
  writeRow(2, "0123456789");
  writeRow(3, "abcdefghij");
  // Blanks around a field do no harm; column 3 of row 2 holds '2', so columns 3-6 give "2345".
  command("PRINT SCREEN 2, 3 ,3,6");
  EXPECT_EQ(printed(), "2345\r\ncdef\r\n");
  size_t before = printed().size();
  command("*PS X,8,2");  // top stays 1, right stays 80
  EXPECT_EQ(printed().substr(before), " \r\n789\r\n");
  before = printed().size();
  // Bottom 99 becomes 25 and right -4 becomes 1, which leaves column 1 of rows 3-25.
  command("*PS 3,1,99,-4");  // kept inside the screen
  std::string blankRows;
  for (int row = 4; row <= 25; ++row) blankRows += " \r\n";
  EXPECT_EQ(printed().substr(before), "a\r\n" + blankRows);
}

TEST_F(PrintScreen, WordsWithoutBlankHandTheWholeText) {
  writeRow(1, "xyz");
  command("PRINT SCREENIBM");
  EXPECT_EQ(printed().substr(0, 5), "xyz\r\n");
  // Row 1 takes 5 bytes and each of the 24 blank rows takes 3, a blank and CR LF.
  EXPECT_EQ(printed().size(), 5u + 24 * 3);
}

// Only a status of exactly 90h from printer 1 or 2 counts as ready.
TEST_F(DisplayOps, PrintsOnlyWhenAPrinterReportsReady) {
  struct Case {
    uint8_t first, second;
    bool prints;
  };
  // D0h contains the bits of 90h plus another and is refused; 10h and 80h together would make 90h,
  // but the two printers are not combined.
  for (Case c : {Case{0x90, 0x08, true}, Case{0x08, 0x90, true}, Case{0xD0, 0x08, false},
                 Case{0x10, 0x80, false}, Case{0x08, 0x08, false}}) {
    int printedCharacters = 0;
    pc::FarPtr bios17 = lm.pc().vector(0x17), dos21 = lm.pc().vector(0x21);
    // Only the status request, AH=02h, is answered here, by the printer number in DX; other calls
    // go on to the handler found before.
    lm.pc().setVector(0x17, lm.pc().addHandler([&](pc::Regs& r) {
      if (r.ah() == 0x02)
        r.setAh(r.dx == 0 ? c.first : c.second);
      else
        lm.pc().callFar(bios17, r);
    }));
    // AH=05h is the DOS call that prints one character. It is counted and passed on.
    lm.pc().setVector(0x21, lm.pc().addHandler([&](pc::Regs& r) {
      if (r.ah() == 0x05) ++printedCharacters;
      lm.pc().callFar(dos21, r);
    }));
    command("PRINT SCREEN 1,1,1,1");
    // One cell and its CR LF make 3 characters.
    EXPECT_EQ(printedCharacters, c.prints ? 3 : 0) << int(c.first) << "/" << int(c.second);
    // The handlers refer to locals of this round, so the old vectors go back before it ends; the
    // next round also finds the original handlers and does not chain onto these.
    lm.pc().setVector(0x17, bios17);
    lm.pc().setVector(0x21, dos21);
  }
}

}  // namespace
}  // namespace mirtax::testing
