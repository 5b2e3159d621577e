// The start-up's screens drawn on a PC of their own: the title window, the
// usage text, and the keyboard that answers when no key will come.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/pc.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/command_line.h"
#include "quillo/workbench/screen.h"
#include "quillo/workbench/unattended_keyboard.h"
#include "tests/platform/fake_frontend.h"
#include "tests/quillo/fresh_quillo.h"
#include "tests/quillo/usage_text.h"

namespace quillo {
namespace {

class WorkbenchScreens : public ::testing::Test {
 protected:
  WorkbenchScreens() : machine_(pc::Settings{}, fe_) { testing::FreshQuillo(machine_); }
  // Row and column from 1, as the screen counts them.
  uint16_t Cell(int row, int column) {
    return machine_.memory().word(machine_.textSegment(),
                                  uint16_t((row - 1) * 160 + (column - 1) * 2));
  }
  std::string rowText(int row, int from = 1, int to = 80) {
    std::string text;
    for (int c = from; c <= to; ++c) text += char(Cell(row, c) & 0xFF);
    return text;
  }

  pc::testing::FakeFrontEnd fe_;
  pc::Pc machine_;
};

TEST_F(WorkbenchScreens, UsageTextStartsAtTheTopOfAClearedScreen) {
  machine_.memory().setWord(machine_.textSegment(), 24 * 160, 0x4E41);  // 'A' on row 25
  WriteUsage(0x07);
  int row = 1;
  for (const std::string& line : testing::kExpectedUsageLines) {
    std::string padded = line + std::string(80 - line.size(), ' ');
    EXPECT_EQ(rowText(row), padded) << "row " << row;
    ++row;
  }
  for (; row <= 25; ++row) EXPECT_EQ(rowText(row), std::string(80, ' ')) << "row " << row;
  EXPECT_EQ(Cell(25, 1) >> 8, 0x07);
}

TEST_F(WorkbenchScreens, TitleWindowIsFramedAtColumnTwentyRowEightInTheMessagesColour) {
  LoadColourList(DefaultColours(false), false);
  ShowTitleWindow();
  const uint8_t colour = Colour(Role::messages);
  ASSERT_EQ(colour, 0x1E);
  // Frame: columns 20-63, rows 8-17 (42 x 8 inside).
  EXPECT_EQ(Cell(8, 20), 0x1E00 | 201);
  EXPECT_EQ(Cell(8, 63), 0x1E00 | 187);
  EXPECT_EQ(Cell(17, 20), 0x1E00 | 200);
  EXPECT_EQ(Cell(17, 63), 0x1E00 | 188);
  EXPECT_EQ(Cell(12, 20), 0x1E00 | 186);
  EXPECT_EQ(Cell(8, 19) >> 8, 0x07);
  EXPECT_EQ(Cell(18, 20) >> 8, 0x07);
  // Inside, from column 21 and row 9.
  EXPECT_EQ(rowText(10, 33, 48), " The Quillo 4.1 ");
  EXPECT_EQ(rowText(11, 21, 62), " Creating interactive hypertext documents ");
  EXPECT_EQ(rowText(12, 21, 62), "             and help files               ");
  EXPECT_EQ(rowText(15, 34, 51), "Any key to start..");
  EXPECT_EQ(rowText(9, 21, 62), std::string(42, ' '));
  EXPECT_EQ(Cell(16, 40), 0x1E20);
}

TEST_F(WorkbenchScreens, TitleWindowFollowsTheColourList) {
  ColourList mono = DefaultColours(true);
  LoadColourList(mono, true);
  ShowTitleWindow();
  EXPECT_EQ(Cell(8, 20), 0x7000 | 201);
  ColourList changed = DefaultColours(false);
  ApplyColourOption(changed, "0:0:0:0:0:79");
  LoadColourList(changed, false);
  ShowTitleWindow();
  EXPECT_EQ(Cell(8, 20), 0x4F00 | 201);
}

TEST_F(WorkbenchScreens, UnattendedKeyboardAnswersEscOnlyWhenNoKeyWillCome) {
  fe_.keys = {0x1E61};  // 'a'
  {
    UnattendedKeyboard unattended;
    EXPECT_EQ(ReadKeyCode(), 'a');
    // The script is used up: a poll finds nothing, a wait gets Esc.
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(ReadKeyCode(), 0x1B);
    EXPECT_EQ(ReadKeyCode(), 0x1B);
    // A key a program puts into the ring is still read first.
    machine_.bios().pushKey(0x3B00);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKeyCode(), 0x3B00);
  }
  EXPECT_EQ(machine_.vector(0x16), pc::Bios::entry(0x16));
  EXPECT_THROW(ReadKeyCode(), pc::MachineStop);
}

}  // namespace
}  // namespace quillo
