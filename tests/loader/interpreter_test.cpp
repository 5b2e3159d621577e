// The command language: preparation of the text, the commands in their order
// with their matching rules and argument forms, and the answers of the
// commands that have no screen-side part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/console.h"
#include "tests/loader/command_test_machine.h"

namespace mirtax::testing {
namespace {

// Feeds command lines to the interpreter and checks what they leave behind: switches, page cells,
// cursor, result area, or a "Not found" message. That message is the usual sign that a text
// matched no command, since such a text ends up as a screen name. The switches outlast a command,
// so tests that run several texts put them back, or set them to the opposite value, before each
// one. Page cells count from 1, while setCursor() and the cursor read back count from 0.
const std::vector<uint8_t> kWindow = Image(5, 10, 5, 11, {0x1E41, 0x1E42});

class Interpreter : public CommandTest {
 protected:
  // Both cells of kWindow must be on page 0. A test that draws it more than once has to clear the
  // page in between, or the earlier drawing would satisfy this.
  bool drawnWindow() { return lm.cell(0, 5, 10) == 0x1E41 && lm.cell(0, 5, 11) == 0x1E42; }
  std::string topLine(size_t length) { return lm.text(1).substr(0, length); }
  // The message at the top-left corner for a screen file that is missing.
  void expectNotFound(const std::string& name) {
    std::string message = name + ".sqz Not found";
    EXPECT_EQ(topLine(message.size()), message);
  }
};

TEST_F(Interpreter, LowerCaseAndExtraBlanksArePrepared) {
  // Blanks in front, at the end and repeated between words must not matter, nor must lower case.
  command("   set  BLINK     on  ");
  EXPECT_TRUE(switches().blanking);
  command("*boff");
  EXPECT_FALSE(switches().blanking);
}

TEST_F(Interpreter, FurtherLetterMakesAScreenName) {
  // ON has to end the word. With the X the whole text, not just its last word, becomes the name
  // looked up.
  command("SET BLINK ONX");
  EXPECT_FALSE(switches().blanking);
  expectNotFound("SET BLINK ONX");
}

TEST_F(Interpreter, BlanksOnlyIsAnEmptyScreenName) {
  lm.fillPage(0, 0x0720);
  command("      ");
  expectNotFound("");
}

TEST_F(Interpreter, LengthLimitIsCountedBeforeBlanksGo) {
  // The words take 16 characters, so 47 blanks make 63, which is accepted, and 48 make 64, which
  // is refused even though the command itself is short. A refused text is replaced by the message,
  // which is then looked up like a name.
  const std::string words = "SET KEYBOARD OFF";
  command(words + std::string(63 - words.size(), ' '));
  EXPECT_FALSE(menuSwitches().keyboardResult);

  // The first command switched the result off; without this the refused one could not be told from
  // one that ran.
  resetMenuSettings();
  command(words + std::string(64 - words.size(), ' '));
  EXPECT_TRUE(menuSwitches().keyboardResult);
  expectNotFound("ILLEGAL FILENAME OR COMMAND");
}

TEST_F(Interpreter, TooLongIsLookedUpInTheActiveLibrary) {
  lm.writeFile("color.lib", LibraryFile({{"MENU", kWindow}}));
  command("SET LIBRARY TO COLOR.LIB");
  ASSERT_TRUE(libraryActive());
  command(std::string(70, 'A'));
  // The lookup takes 8 characters, so the replacement text "ILLEGAL FILENAME OR COMMAND" is cut to
  // "ILLEGAL " with its blank. That blank and the message's own make the two seen here.
  EXPECT_EQ(topLine(47), "ILLEGAL  not found in active library COLOR.LIB!");
}

TEST_F(Interpreter, KeyboardWords) {
  struct Case {
    const char* text;
    bool on;
  };
  for (Case c : {Case{"SET KEYBOARD ON", true}, Case{"SET KEYBOARD OFF", false},
                 Case{"set keyboard on", true}, Case{"SET KEYBOARD ONE", false},
                 Case{"SET KEYBOARD YES", false}}) {
    // Starting from the opposite value proves that the command wrote the switch. ONE and YES
    // switch it off: what counts is whether the word is exactly ON.
    menuSwitches().keyboardResult = !c.on;
    command(c.text);
    EXPECT_EQ(menuSwitches().keyboardResult, c.on) << c.text;
  }
  // With no blank after the words (trailing blanks go first) it is a name.
  menuSwitches().keyboardResult = false;
  command("SET KEYBOARD   ");
  EXPECT_FALSE(menuSwitches().keyboardResult);
  expectNotFound("SET KEYBOARD");
}

TEST_F(Interpreter, DisplayPageEffectLetterIsTakenByPosition) {
  fillDistinct(2, 0x1E);
  struct Case {
    const char* text;
    bool scrolledFromAbove;
  };
  // The effect letter is read two places after the page digit. "2 D" has its D there, while in
  // "2D" it stands one place too early and the page is shown without the effect.
  for (Case c : {Case{"DISPLAY PAGE 2D", false}, Case{"DISPLAY PAGE 2 D", true},
                 Case{"*DP 2 D", true}, Case{"*dp 2", false}, Case{"*DP 2D", false}}) {
    lm.fillPage(0, 0x0720);
    command(c.text);
    // After the effect the top-left cell holds a blank instead of its marker. The bottom-right
    // cell is the same either way, which shows that the page did arrive.
    EXPECT_EQ(lm.cell(0, 1, 1) == Marker(1, 1, 0x1E), !c.scrolledFromAbove) << c.text;
    EXPECT_EQ(lm.cell(0, 1, 1) & 0xFF, c.scrolledFromAbove ? ' ' : Marker(1, 1, 0) & 0xFF)
        << c.text;
    EXPECT_EQ(lm.cell(0, 25, 80), Marker(25, 80, 0x1E)) << c.text;
  }
}

TEST_F(Interpreter, DisplayPageOutsideOneToThreeIsAScreenName) {
  fillDistinct(1, 0x1E);
  lm.fillPage(0, 0x0720);
  command("DISPLAY PAGE 4");
  expectNotFound("DISPLAY PAGE 4");
  // The message takes the top row, so row 2 is where a wrongly shown page 1 would be noticed.
  EXPECT_EQ(lm.cell(0, 2, 1), 0x0720);
}

TEST_F(Interpreter, FillPageWithoutNameCopiesTheScreen) {
  fillDistinct(0, 0x2F);
  pageSettings(0).colour = 3;
  // In "*FP 1X" the X follows the digit directly and is not taken as a file name, so the screen is
  // copied as with the plain forms.
  for (const char* text : {"*FP 1", "FILL PAGE 1", "*FP 1X"}) {
    lm.fillPage(1, 0x0720);
    // Clearing the settings each time means that colour 3 can only have come over from page 0 with
    // this copy.
    pageSettings(1) = {};
    command(text);
    EXPECT_EQ(lm.cell(1, 7, 33), Marker(7, 33, 0x2F)) << text;
    EXPECT_EQ(pageSettings(1).colour, 3) << text;
  }
}

TEST_F(Interpreter, FillPageWithNameDrawsTheImageThere) {
  lm.writeFile("pic.sqz", kWindow);
  lm.fillPage(0, 0x0720);
  command("*FP 3 PIC");
  EXPECT_EQ(lm.cell(3, 5, 10), 0x1E41);
  // Filling a page adds the extension in upper case, unlike a display by name, which gives
  // "PIC.sqz".
  EXPECT_EQ(currentFileName(), "PIC.SQZ");
  command("FILL PAGE 2 PIC.XYZ");
  EXPECT_EQ(lm.cell(2, 5, 11), 0x1E42);
  EXPECT_EQ(lm.cell(0, 5, 10), 0x0720);
}

TEST_F(Interpreter, FillPageOutsideOneToThreeGoesOnWithoutItsWords) {
  lm.writeFile("pic.sqz", kWindow);
  // A page digit outside 1 to 3 does not make the whole text a name, as it does for DISPLAY PAGE.
  // The command words and the digit are dropped and the rest goes on to the later tests: "PIC" is
  // displayed, and "SET BLINK ON" runs as a command.
  command("FILL PAGE 9PIC");
  EXPECT_TRUE(drawnWindow());
  command("*FP 0SET BLINK ON");
  EXPECT_TRUE(switches().blanking);
}

TEST_F(Interpreter, WithItemPreselects) {
  lm.writeFile("pic.sqz", kWindow);
  struct Case {
    const char* text;
    int preselected;
  };
  // Reading stops at the first character that is no digit, so "7X" gives 7, and a leading minus is
  // accepted. Without any digit the old value stays, here the 9 set before each command. Without
  // WITH it goes back to 1.
  for (Case c : {Case{"PIC WITH 3", 3}, Case{"pic with 12", 12}, Case{"PIC WITH 45", 45},
                 Case{"PIC WITH 7X", 7}, Case{"PIC WITH -2", -2}, Case{"PIC WITH X", 9},
                 Case{"PIC WITH -", 9}, Case{"PIC", 1}}) {
    lm.fillPage(0, 0x0720);
    menuSwitches().preselected = 9;
    command(c.text);
    EXPECT_EQ(menuSwitches().preselected, c.preselected) << c.text;
    EXPECT_TRUE(drawnWindow()) << c.text;
    // The WITH part must be gone before the name is used.
    EXPECT_EQ(currentFileName(), "PIC.sqz") << c.text;
  }
}

TEST_F(Interpreter, ListLocationGoesOnToLaterTests) {
  setResultByte(5, 0x55);
  // Only the words LIST LOCATION are taken off. What remains still passes the later command tests,
  // so it is answered as a query and not measured as a file.
  command("LIST LOCATION ARE YOU THERE");
  EXPECT_EQ(resultByte(0), 0);
  EXPECT_EQ(resultString(), "MIRTAX3.6g");
  // Text starts at byte 2 and the answer has 10 characters, so byte 12 is the first one after it.
  EXPECT_EQ(resultByte(12), 0);
}

TEST_F(Interpreter, ListLocationMeasuresWithoutDrawing) {
  lm.writeFile("pic.sqz", kWindow);
  lm.fillPage(0, 0x0720);
  command("LIST LOCATION PIC");
  // Row 5, column 10 to row 5, column 11, each counted from 0: 04, 09, 04, 10.
  EXPECT_EQ(resultString(), "04090410");
  EXPECT_EQ(lm.cell(0, 5, 10), 0x0720);
}

TEST_F(Interpreter, ListVersionAtTheCursorWithoutLineEnd) {
  lm.fillPage(0, 0x0778);
  // Row 9, column 4 counted from 0 is row 10, column 5 in text(). The four x in front therefore
  // stay, the version fills columns 5 to 8, and columns 9 to 80 are cleared.
  setCursor(9, 4);
  command("LIST VERSION");
  EXPECT_EQ(lm.text(10, 1, 8), "xxxx3.6g");
  EXPECT_EQ(lm.text(10, 9, 80), std::string(72, ' '));
  EXPECT_EQ(lm.text(11, 1, 4), "xxxx");
  EXPECT_EQ(lm.cursor().row, 9);
  EXPECT_EQ(lm.cursor().column, 8);
}

TEST_F(Interpreter, ListLibraryNamesTheActiveLibrary) {
  lm.writeFile("color.lib", LibraryFile({{"HELP", kWindow}, {"MENU", kWindow}}));
  lm.fillPage(0, 0x0778);
  command("SET LIBRARY TO COLOR.LIB");
  // Has to follow the SET command, whose file checks move the cursor home.
  setCursor(3, 0);
  command("LIST LIBRARY");
  // The text has 24 characters; the 56 blanks show that the line is cleared up to column 80.
  EXPECT_EQ(lm.text(4), "COLOR.LIB with 2 screens" + std::string(56, ' '));
  command("MENU");
  EXPECT_TRUE(drawnWindow());

  // With no name after it, the command switches the library off.
  command("SET LIBRARY TO");
  EXPECT_FALSE(libraryActive());
  setCursor(6, 0);
  command("LIST LIBRARY");
  EXPECT_EQ(lm.text(7, 1, 19), "No active library. ");
}

TEST_F(Interpreter, TerminateWritesItsMessageAndAsksForRemoval) {
  for (const char* text : {"TERMINATE MIRTAX", "*tv"}) {
    // Each text needs a fresh start: a removal request left by the first would hide a failure of
    // the second, and its tone would spoil the count of 1.
    restart();
    setCursor(0, 0);
    setResultByte(3, 0x55);
    command(text);
    // From the home position the message lands on the second line, so a line end comes before it,
    // and the cursor in row 2 shows another after it.
    EXPECT_EQ(lm.text(2, 1, 65),
              "LUMENIX?! Resident Loader Utility MIRTAX now removed from memory.")
        << text;
    EXPECT_EQ(lm.cursor().row, 2) << text;
    EXPECT_EQ(lm.cursor().column, 0) << text;
    ASSERT_EQ(lm.pc().tones().size(), 1u) << text;
    EXPECT_EQ(lm.pc().tones()[0].frequency, 1000u);
    EXPECT_EQ(lm.pc().tones()[0].ms, 50u);
    EXPECT_EQ(resultByte(3), 0) << text;
    EXPECT_TRUE(terminationRequested()) << text;
  }
}

TEST_F(Interpreter, ShortFormsMustStandAlone) {
  command("*TV NOW");
  EXPECT_FALSE(terminationRequested());
  expectNotFound("*TV NOW");
}

TEST_F(Interpreter, ProbeLeavesTheScreenAndSetsTheMarker) {
  lm.fillPage(0, 0x0720);
  pc::FarPtr page3 = pageAddress(3);
  for (const char* text : {"?", "  ?  "}) {
    // 0x0FA0 is 4000, which is 25 rows of 160 bytes, so for a page at the start of its segment the
    // marker lies just behind the last cell. It is cleared each time so that both texts have to
    // set it.
    lm.memory().setWord(page3.segment, 0x0FA0, 0);
    command(text);
    EXPECT_EQ(lm.memory().word(page3.segment, 0x0FA0), 0x2E08) << text;
    EXPECT_EQ(lm.cell(0, 1, 1), 0x0720) << text;
  }
}

TEST_F(Interpreter, ResetRestoresScreenMenuAndLibraryDefaults) {
  lm.writeFile("color.lib", LibraryFile({{"MENU", kWindow}}));
  command("SET LIBRARY TO COLOR.LIB");
  // These values differ from the defaults checked below, so each check shows that the reset really
  // wrote its field.
  switches().shift = 1;
  switches().blanking = true;
  switches().modeControl = 0x09;
  pageSettings(2).colour = 5;
  menuSwitches() = {ResultMode::word, true, false, 4};
  command("reset mirtax");
  EXPECT_EQ(switches().shift, 0);
  EXPECT_FALSE(switches().blanking);
  EXPECT_EQ(switches().modeControl, 0x29);
  EXPECT_EQ(pageSettings(2).colour, 0);
  EXPECT_FALSE(libraryActive());
  EXPECT_TRUE(library().name.empty());
  EXPECT_EQ(menuSwitches().resultMode, ResultMode::number);
  EXPECT_FALSE(menuSwitches().escape);
  EXPECT_TRUE(menuSwitches().keyboardResult);
}

TEST_F(Interpreter, QueriesAnswerInTheResultArea) {
  command("VIDEO CARD");
  // For this query byte 0 carries the first letter of the card, where the other one leaves 0.
  EXPECT_EQ(resultByte(0), 'E');
  EXPECT_EQ(resultString(), "EGA ");
  command("ARE YOU THERE");
  EXPECT_EQ(resultByte(0), 0);
  EXPECT_EQ(resultString(), "MIRTAX3.6g");
}

TEST_F(Interpreter, MenuAndStatusSwitches) {
  struct Case {
    const char* text;
    ResultMode mode;
    bool escape;
    uint8_t shift;
  };
  for (Case c : {Case{"SET MENU TO W", ResultMode::word, false, 0},
                 Case{"set menu to char", ResultMode::character, false, 0},
                 Case{"SET MENU TO X", ResultMode::number, false, 0},
                 Case{"SET MENU ESCAPE ON", ResultMode::number, true, 0},
                 Case{"SET MENU ESCAPE ONCE", ResultMode::number, false, 0},
                 Case{"SET STATUS BOTTOM", ResultMode::number, false, 1}}) {
    // Puts back the defaults, so that a switch set by one text does not count for the next.
    menuSwitches().resultMode = ResultMode::number;
    menuSwitches().escape = false;
    switches().shift = 0;
    command(c.text);
    EXPECT_EQ(menuSwitches().resultMode, c.mode) << c.text;
    EXPECT_EQ(menuSwitches().escape, c.escape) << c.text;
    EXPECT_EQ(switches().shift, c.shift) << c.text;
  }
  command("SET STATUS TOP");
  EXPECT_EQ(switches().shift, 0);
}

TEST_F(Interpreter, WaitForRetraceByItsFirstLetter) {
  // The command takes effect on this adapter but not on an EGA, so the adapter is changed before
  // the restart.
  lm.settings.adapter = pc::Adapter::cga;
  restart();
  struct Case {
    const char* text;
    bool on;
  };
  // W in front switches the waiting on and N switches it off. WAIT FOR must end within the first
  // 11 characters: in "NO WAIT FOR" it ends exactly at the 11th, in "ABC WAIT FOR" at the 12th,
  // which is too late.
  for (Case c : {Case{"WAIT FOR RETRACE", true}, Case{"NO WAIT FOR RETRACE", false},
                 Case{"NOWAIT FOR", false}}) {
    switches().retraceWait = !c.on;
    command(c.text);
    EXPECT_EQ(switches().retraceWait, c.on) << c.text;
  }
  // Reaching past the first 11 characters it is a screen name.
  switches().retraceWait = true;
  command("ABC WAIT FOR");
  EXPECT_TRUE(switches().retraceWait);
}

TEST_F(Interpreter, WaitForRetraceOnlyTakesOnAColourGraphicsAdapter) {
  command("WAIT FOR RETRACE");
  EXPECT_FALSE(switches().retraceWait);
}

TEST_F(Interpreter, FromMemoryReadsSegmentAndOffsetFields) {
  for (size_t i = 0; i < kWindow.size(); ++i)
    lm.memory().setByte(0x7000, uint16_t(0x0100 + i), kWindow[i]);
  // A dollar sign marks hexadecimal; without it the number is decimal. So 256 is the offset 0x0100
  // used above, and 28672 in the next command is the same segment 0x7000.
  command("FROM $7000,256 WITH 2");
  EXPECT_TRUE(drawnWindow());
  EXPECT_EQ(menuSwitches().preselected, 2);

  lm.fillPage(0, 0x0720);
  command("FROM 28672,256");
  EXPECT_TRUE(drawnWindow());
  EXPECT_EQ(menuSwitches().preselected, 1);

  setResultByte(0, 0x55);
  setCursor(20, 0);
  command("FROM $7000,0");
  EXPECT_EQ(lm.text(21, 1, 49), "Address does not point to a valid LUMENIX screen.");
  EXPECT_EQ(resultByte(0), 0);
}

TEST_F(Interpreter, ShowLastDrawsTheBufferAgain) {
  // The buffer is filled directly, so SHOW LAST depends on its contents and not on an earlier
  // display command.
  lm.loadBuffer(kWindow);
  command("SHOW LAST");
  EXPECT_TRUE(drawnWindow());
}

// Rows 5-7, columns 10-14: three choices, and the menu rectangle after them.
std::vector<uint8_t> MenuImage() {
  std::vector<uint16_t> cells;
  // 15 characters fill three rows of five: "Alpha", "Beta " and "Gamma". The blank after Beta pads
  // its row.
  for (char c : std::string("AlphaBeta Gamma")) cells.push_back(uint16_t(0x1700 | uint8_t(c)));
  std::vector<uint8_t> image = Image(5, 10, 7, 14, {}, 0, 1);
  for (uint16_t w : cells) {
    image.push_back(uint8_t(w));
    image.push_back(uint8_t(w >> 8));
  }
  // The rectangle must come directly after the 15 cells; flag 1 in the header announces it.
  for (uint8_t v : {5, 10, 7, 14}) image.push_back(v);
  return image;
}

TEST_F(Interpreter, MenuStepFollowsDisplaysOnly) {
  constexpr uint16_t kEnter = 0x1C0D;
  lm.writeFile("menu.sqz", MenuImage());
  command("SET KEYBOARD OFF");  // so each menu reads the key given here
  // One key is queued, and a menu would take it. The key still being there shows that filling a
  // page or measuring an image starts no menu, though both read the same file.
  lm.fe.keys = {kEnter};
  for (const char* text : {"*FP 1 MENU", "LIST LOCATION MENU"}) {
    command(text);
    EXPECT_EQ(lm.fe.keys.size(), 1u) << text;
  }
  command("MENU WITH 2");
  EXPECT_TRUE(lm.fe.keys.empty());
  EXPECT_EQ(resultByte(0), 2);

  // Cleared so that the 2 below must come from the second menu. SHOW LAST names no item, so the
  // choice made by WITH 2 still holds.
  setResultByte(0, 0);
  lm.fe.keys = {kEnter};
  command("SHOW LAST");
  EXPECT_TRUE(lm.fe.keys.empty());
  EXPECT_EQ(resultByte(0), 2);

  std::vector<uint8_t> image = MenuImage();
  for (size_t i = 0; i < image.size(); ++i) lm.memory().setByte(0x7000, uint16_t(i), image[i]);
  lm.fe.keys = {kEnter};
  command("FROM $7000,0 WITH 3");
  EXPECT_TRUE(lm.fe.keys.empty());
  EXPECT_EQ(resultByte(0), 3);
}

TEST_F(Interpreter, FirstCommandBlanksPageTopLinesAndDropsTheLibrary) {
  lm.writeFile("color.lib", LibraryFile({{"MENU", kWindow}}));
  command("SET LIBRARY TO COLOR.LIB");
  ASSERT_TRUE(libraryActive());
  for (int page = 1; page <= 3; ++page) lm.fillPage(page, 0x1E41);
  // Puts the loader back to the state before its first command. The preparation then runs once,
  // ahead of the command, which is still carried out.
  switches().firstCommand = true;
  command("SET BLINK ON");
  EXPECT_TRUE(switches().blanking);
  EXPECT_FALSE(switches().firstCommand);
  EXPECT_FALSE(libraryActive());
  for (int page = 1; page <= 3; ++page) {
    EXPECT_EQ(lm.cell(page, 1, 80), 0x0720);
    // Only the top line of pages 1 to 3 is blanked; row 2 keeps its contents.
    EXPECT_EQ(lm.cell(page, 2, 1), 0x1E41);
  }
}

TEST_F(Interpreter, BufferStartingWithZeroIsEmptiedUnread) {
  // The length is given because a string built from the literal alone would end at the zero byte:
  // 1 zero and 12 characters make 13. Such a buffer is not even counted as a command.
  command(std::string("\0SET BLINK ON", 13));
  EXPECT_FALSE(switches().blanking);
  EXPECT_EQ(commandCount(), 0);
  command("SET BLINK ON");
  EXPECT_TRUE(switches().blanking);
}

TEST_F(Interpreter, TextEndsAtItsFirstZeroByte) {
  // 12 characters, the zero and XYZ make 16. Had XYZ been read too, ON would not stand alone and
  // the text would be a name.
  command(std::string("SET BLINK ON\0XYZ", 16));
  EXPECT_TRUE(switches().blanking);
}

}  // namespace
}  // namespace mirtax::testing
