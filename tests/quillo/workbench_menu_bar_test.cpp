/*
 * Draws the workbench's menu bar on a test PC and feeds key scripts to its selection loop. Drawing
 * is checked by the text of the row and the attributes of single cells. The selection cases share
 * one parametrised test: each gives the item to start from, the keys, the action returned and the
 * item that is current afterwards. The colour roles have to be loaded before the bar is drawn.
 */
#include "quillo/workbench/menu_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "quillo/ui/colours.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

TEST(WorkbenchMenuBar, DrawsTheItemsWithTheCurrentOneHighlighted) {
  UiMachine m;
  LoadColourRoles(false);
  DrawMenuBar(3, false);
  EXPECT_EQ(m.text(1), "    Edit    Run    Display    Use    Preview    Syntax    eXit" +
                           std::string(18, ' '));
  EXPECT_EQ(m.attr(1, 1), Colour(Role::messages));
  EXPECT_EQ(m.attr(5, 1), Colour(Role::messages));
  // Four blanks stand before each item, so Edit fills columns 5 to 8, Run 13 to 15 and Display 20
  // to 26.
  EXPECT_EQ(m.attr(20, 1), Colour(Role::topLineHighlight));  // "Display"
  EXPECT_EQ(m.attr(26, 1), Colour(Role::topLineHighlight));
  EXPECT_EQ(m.attr(27, 1), Colour(Role::messages));
  DrawMenuBar(3, true);
  // With the second argument true, bit 7 of the highlight is flipped and the colours stay the
  // same.
  EXPECT_EQ(m.attr(20, 1), Colour(Role::topLineHighlight) ^ 0x80);
}

struct SelectionCase {
  const char* keys;
  int start;
  int action;
  int current;
};

class WorkbenchMenuSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(WorkbenchMenuSelection, ChoosesAnItem) {
  const SelectionCase& c = GetParam();
  UiMachine m;
  LoadColourRoles(false);
  m.type(c.keys);
  // The selection moves this variable, so the start is copied from the constant parameter.
  int current = c.start;
  EXPECT_EQ(MenuSelection(current), c.action);
  EXPECT_EQ(current, c.current);
  EXPECT_TRUE(m.fe.keys.empty());
  // The arrows Left and Right (codes 27 and 26) and every menu key.
  EXPECT_EQ(m.text(25, 1, 57), " Select an option with \x1B\x1A and Enter, or Alt-E,R,D,U,P,S,X");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WorkbenchMenuSelection,
    ::testing::Values(SelectionCase{"<Enter>", 2, 2, 2},
                      SelectionCase{"<Right><Right><Enter>", 1, 3, 3},
                      SelectionCase{"<Left><Enter>", 1, 7, 7},   // wraps to eXit
                      SelectionCase{"<Right><Enter>", 7, 1, 1},  // and back to Edit
                      SelectionCase{"x<Up><Enter>", 4, 4, 4}, SelectionCase{"<A-s>", 1, 6, 6},
                      // Esc: back where the bar was opened, the highlight as it was.
                      SelectionCase{"<Esc>", 3, action::back, 3},
                      SelectionCase{"<Right><Right><Esc>", 3, action::back, 3},
                      SelectionCase{"<A-u>", 1, 4, 4}, SelectionCase{"<A-x>", 2, 7, 7},
                      SelectionCase{"<F1>", 5, 8, 5}));

}  // namespace
}  // namespace quillo
