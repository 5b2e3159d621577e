#include "quillo/pickers/char_picker.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

struct PickCase {
  const char* keys;
  int startRow, startColumn;
  uint8_t code;
  int row, column;  // where the selection is left
};

class UiCharPicker : public ::testing::TestWithParam<PickCase> {};

TEST_P(UiCharPicker, KeysMoveTheSelectionAndEnterChooses) {
  const PickCase& c = GetParam();
  UiMachine m;
  m.type(c.keys);
  int row = c.startRow, column = c.startColumn;
  EXPECT_EQ(PickExtendedChar(0x1F, row, column), c.code);
  EXPECT_EQ(row, c.row);
  EXPECT_EQ(column, c.column);
  EXPECT_TRUE(m.fe.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UiCharPicker,
    ::testing::Values(
        PickCase{"<Enter>", 1, 1, 1, 1, 1},
        // Columns 28 and 29 of row 1 are the two blanks between 29 and 30.
        PickCase{"<End><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left>"
                 "<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Enter>",
                 1, 1, ' ', 1, 28},
        PickCase{"<Right><Enter>", 1, 28, ' ', 1, 29}, PickCase{"<Right><Enter>", 1, 29, 30, 1, 30},
        PickCase{"<Up><Enter>", 1, 1, 203, 3, 1}, PickCase{"<Down><Enter>", 3, 5, 5, 1, 5},
        PickCase{"<Right><Enter>", 2, 52, 202, 2, 52}, PickCase{"<Left><Enter>", 2, 1, 151, 2, 1},
        PickCase{"<C-Left><Enter>", 3, 8, 203, 3, 1}, PickCase{"<C-Left><Enter>", 3, 9, 203, 3, 1},
        PickCase{"<C-Left><Enter>", 3, 10, 204, 3, 2},
        PickCase{"<C-Right><C-Right><C-Right><C-Right><C-Right><C-Right><C-Right><Enter>", 3, 1,
                 254, 3, 52},
        PickCase{"<Home><Enter>", 2, 30, 151, 2, 1}, PickCase{"x<F1><Enter>", 2, 2, 152, 2, 2},
        PickCase{"<Down><Esc>", 1, 1, 0, 2, 1}));

// The fake keyboard stops the machine when its keys run out: what the picker
// shows while it waits can be read then.
TEST(UiCharPickerScreen, TheWindowShowsTheRowsAndTheCursorSitsOnTheSelection) {
  UiMachine m;
  m.fill('.', 0x07);
  int row = 2, column = 3;
  m.type("<Right>");
  EXPECT_THROW(PickExtendedChar(0x1F, row, column), pc::MachineStop);
  // Frame at column 14, row 8: interior columns 15-70, rows 9-15.
  EXPECT_EQ(m.ch(14, 8), 201);
  EXPECT_EQ(m.ch(71, 16), 188);
  EXPECT_EQ(m.text(8, 28, 57), " Select an extended character ");
  // Rows at window column 3 and window rows 2, 4, 6.
  EXPECT_EQ(m.ch(17, 10), 1);
  EXPECT_EQ(m.ch(17 + 27, 10), ' ');
  EXPECT_EQ(m.ch(17 + 29, 10), 30);
  EXPECT_EQ(m.ch(17, 12), 151);
  EXPECT_EQ(m.ch(17 + 51, 14), 254);
  EXPECT_EQ(m.attr(17, 14), 0x1F);
  // Row 2, column 4: window column 6, window row 4.
  EXPECT_EQ(m.cursor(), (ScreenPlace{14 + 6, 8 + 4}));
  EXPECT_EQ(m.text(7), std::string(80, '.'));
  EXPECT_EQ(m.text(17), std::string(80, '.'));
}

TEST(UiCharPickerScreen, OpensWhereItWasLeftAndEscPutsTheScreenBack) {
  UiMachine m;
  m.fill('.', 0x07);
  int row = 2, column = 3;
  m.type("<Right><Enter>");
  EXPECT_EQ(PickExtendedChar(0x1F, row, column), 154);
  m.type("<Enter>");
  EXPECT_EQ(PickExtendedChar(0x1F, row, column), 154);
  m.type("<Up><Esc>");
  EXPECT_EQ(PickExtendedChar(0x1F, row, column), 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(m.text(r), std::string(80, '.')) << "row " << r;
}

}  // namespace
}  // namespace quillo
