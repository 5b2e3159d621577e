#include "quillo/ui/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::Cp;
using testing::UiMachine;

const std::string kSide = Cp({186});

TEST(UiMessageBox, AHundredCharacterTextMakesA76ColumnBox) {
  UiMachine m;
  m.fill('.');
  m.type("x<Enter><Esc>");
  MessageBox(std::string(100, 'x'));
  EXPECT_TRUE(m.fe.keys.empty());  // read up to and including the Esc
  // Interior 76 wide at column (80 - 76) / 2 = 2: frame columns 2-79, rows 10-12.
  EXPECT_EQ(m.text(10, 1, 3), Cp({'.', 201, 205}));
  EXPECT_EQ(m.text(10, 78, 80), Cp({205, 187, '.'}));
  EXPECT_EQ(m.ch(2, 11), 186);
  EXPECT_EQ(m.ch(79, 11), 186);
  EXPECT_EQ(m.text(12, 1, 2), Cp({'.', 200}));
  EXPECT_EQ(m.text(12, 79, 80), Cp({188, '.'}));
  EXPECT_EQ(m.text(13, 1, 80), std::string(80, '.'));
  // 109 characters in a one-row box: the row wrapped, leaving the last 33.
  EXPECT_EQ(m.text(11, 3, 78), std::string(25, 'x') + "   <Esc>" + std::string(43, ' '));
  EXPECT_EQ(m.attr(3, 11), 0x70);
}

TEST(UiMessageBox, WaitsForEscAndNothingElse) {
  UiMachine m;
  m.type("a<Enter><F1>");
  EXPECT_THROW(MessageBox("Hi"), pc::MachineStop);
  // The box was there while it waited: " Hi   <Esc>" is 11 wide, the box 12 at column 34.
  EXPECT_EQ(m.text(11, 34, 47), kSide + " Hi   <Esc> " + kSide);
}

TEST(UiMessageBox, ARowForEachLineInTheMessageColour) {
  UiMachine m;
  LoadColourRoles(false);
  Dialogs().messageRow = 3;
  m.type("<Esc>");
  MessageBox("File: A.HLS\r\n Line 3. Bad");
  // Longest line " Line 3. Bad   <Esc>" is 20: the box is 21 wide at column 29.
  EXPECT_EQ(m.text(4, 29, 51), kSide + PadRight(" File: A.HLS", 21).str() + kSide);
  EXPECT_EQ(m.text(5, 29, 51), kSide + " Line 3. Bad   <Esc> " + kSide);
  EXPECT_EQ(m.ch(29, 6), 200);
  EXPECT_EQ(m.attr(30, 4), 0x1E);
}

// The message row and the two below it, filled so that a restore shows.
struct QuestionFixture : UiMachine {
  QuestionFixture() {
    fill('.');
    for (int row = 10; row <= 12; ++row) PutText(0x2A, 1, row, std::string(80, char('0' + row)));
    Window(3, 3, 40, 20);
    SetTextAttr(0x13);
    GotoXY(5, 6);
  }
  void expectRestored() {
    for (int row = 10; row <= 12; ++row) {
      EXPECT_EQ(text(row), std::string(80, char('0' + row))) << row;
      EXPECT_EQ(attr(40, row), 0x2A) << row;
    }
    EXPECT_EQ(CurrentWindow(), (TextWindow{3, 3, 40, 20}));
    EXPECT_EQ(TextAttr(), 0x13);
    EXPECT_EQ(cursor(), (ScreenPlace{7, 8}));
  }
};

TEST(UiAskKey, ReturnsTheUpperCasedAllowedKeyAndRestoresTheRows) {
  struct Case {
    const char* keys;
    char answer;
  };
  for (const Case& c : {Case{"y", 'Y'}, Case{"N", 'N'}, Case{"<C-u>", '\x15'},
                        Case{"<Esc>", '\x1B'}, Case{"x<Down>7<Enter>n", 'N'}}) {
    QuestionFixture m;
    m.type(c.keys);
    char answer = '?';
    AskKey(" File modified. Save it first? (Y/N) ", "yYnN\x15\x1B", answer);
    EXPECT_EQ(answer, c.answer) << c.keys;
    EXPECT_TRUE(m.fe.keys.empty()) << c.keys;
    m.expectRestored();
  }
}

TEST(UiAskKey, EscAloneShowsEscAfterThePrompt) {
  QuestionFixture m;
  char answer = '?';
  m.type("y");
  EXPECT_THROW(AskKey("Compiling", "\x1B", answer), pc::MachineStop);
  // " Compiling  <Esc>" is 17: the box is 18 wide at column 31.
  EXPECT_EQ(m.text(10, 31, 50), Cp({201}) + std::string(18, char(205)) + Cp({187}));
  EXPECT_EQ(m.text(11, 31, 50), kSide + " Compiling  <Esc> " + kSide);
  EXPECT_EQ(answer, '?');
}

TEST(UiAskKey, NoAllowedKeysReturnsAtOnceAndLeavesTheBox) {
  QuestionFixture m;
  char answer = '?';
  AskKey(std::string(100, 'p'), "", answer);  // cut to 77 with its blank: 78 wide, column 1
  EXPECT_EQ(answer, '?');
  EXPECT_EQ(m.fe.waits, 0);
  EXPECT_EQ(m.text(10, 1, 2), Cp({201, 205}));
  EXPECT_EQ(m.text(10, 79, 80), Cp({205, 187}));
  EXPECT_EQ(m.text(11), kSide + " " + std::string(76, 'p') + " " + kSide);
  EXPECT_EQ(m.attr(2, 11), 0x70);
}

}  // namespace
}  // namespace quillo
