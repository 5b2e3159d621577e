#include "quillo/ui/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "quillo/ui/text_window.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

struct Edit {
  std::string start;
  size_t max;
  std::string keys;
  std::string result;
  bool accepted;
};

TEST(UiLineInput, KeyTable) {
  const std::string sixteen = "abcdefghijklmnop";
  for (const Edit& e : {
           // The first key typed replaces the whole text; any other key first
           // makes later characters insert.
           Edit{"abc", 10, "x<Enter>", "x", true},
           Edit{"abc", 10, "xyz<Enter>", "xyz", true},
           Edit{"abc", 10, "<Home>x<Enter>", "xabc", true},
           Edit{"abc", 10, "<End>x<Enter>", "abcx", true},
           Edit{"abc", 10, "<Left>x<Enter>", "abxc", true},
           Edit{"abc", 10, "<Right><Right>x<Enter>", "abcx", true},  // not past the end
           Edit{"abc", 10, "<Home><Left>x<Enter>", "xabc", true},
           Edit{"", 10, "<#130>1<Enter>",
                "\x82"
                "1",
                true},  // any character from 20h up
           // Deleting.
           Edit{"abc", 10, "<BS><Enter>", "ab", true},
           Edit{"abc", 10, "<Home><BS><Enter>", "abc", true},
           Edit{"abc", 10, "<Home><Del><Enter>", "bc", true},
           Edit{"abc", 10, "<Home><C-g><Enter>", "bc", true},
           Edit{"abc", 10, "<Del><Enter>", "abc", true},  // nothing at the cursor
           Edit{sixteen, 20, "<Home><Right><C-t><Enter>",
                "alm"
                "nop",
                true},
           Edit{"abcd", 20, "<Left><Left><C-t><Enter>", "ab", true},
           Edit{"abc", 10, "<C-y><Enter>", "", true},
           Edit{"abc", 10, "<C-y>z<Enter>", "z", true},
           Edit{"abcd", 10, "<Home><Right><C-q>y<Enter>", "a", true},
           Edit{"abcd", 10, "<Home><Right><C-q>Y<Enter>", "a", true},
           Edit{"abcd", 10, "<Home><Right><C-q><C-y><Enter>", "a", true},
           Edit{"abcd", 10, "<Home><C-q>x<Enter>", "abcd", true},  // Ctrl-Q with another key
           // Back to the value on entry.
           Edit{"abc", 10, "<C-y>zz<C-u><Enter>", "abc", true},
           Edit{"abc", 10, "<C-y>zz<C-q>l<Enter>", "abc", true},
           Edit{"abc", 10, "<C-y>zz<C-q><C-l><Enter>", "abc", true},
           Edit{"abc", 10, "<C-y>zz<C-u>q<Enter>", "abcq", true},  // cursor at the end after it
           Edit{"abc", 10, "zz<Esc>", "abc", false},
           Edit{"abc", 10, "<Esc>", "abc", false},
           // Ten columns at a time.
           Edit{sixteen, 20, "<C-Left>x<Enter>",
                "abcdef"
                "x"
                "ghijklmnop",
                true},
           Edit{sixteen, 20, "<C-Left><C-Left>x<Enter>", "x" + sixteen, true},
           Edit{sixteen, 20, "<Home><C-Right>x<Enter>",
                "abcdefghij"
                "x"
                "klmnop",
                true},
           Edit{sixteen, 20, "<Home><C-Right><C-Right>x<Enter>", sixteen + "x", true},
           // The maximum: no insert beyond it, and the cursor stays on the last
           // column of a full field (so Backspace there takes the one before it).
           Edit{"abc", 3, "<Home>x<Enter>", "abc", true},
           Edit{"abc", 3, "<BS><Enter>", "ac", true},
           Edit{"abc", 3, "<Del><Enter>", "ab", true},
           Edit{"abc", 3, "<End><Right>z<Enter>", "abc", true},
           Edit{"abcdef", 4, "<Enter>", "abcd", true},  // a longer text is cut
           Edit{"abcdef", 4, "<C-y><Esc>", "abcdef", false},
           Edit{"abc", 0, "x<Enter>", "", true},
       }) {
    UiMachine m;
    m.type(e.keys);
    String s(e.start);
    bool accepted = LineInput(s, e.max);
    EXPECT_EQ(s, e.result) << e.start << " " << e.keys;
    EXPECT_EQ(accepted, e.accepted) << e.start << " " << e.keys;
    EXPECT_TRUE(m.fe.keys.empty()) << e.start << " " << e.keys;
  }
}

TEST(UiLineInput, ShowsThePaddedFieldAtTheCursorInTheTextAttribute) {
  UiMachine m;
  m.fill('.');
  Window(5, 3, 40, 10);
  GotoXY(4, 2);  // the field starts at column 8, row 4
  SetTextAttr(0x1E);
  m.type("<Home>x");
  String s("abc");
  EXPECT_THROW(LineInput(s, 6), pc::MachineStop);
  EXPECT_EQ(m.text(4, 7, 15), ".xabc  ..");
  EXPECT_EQ(m.attr(13, 4), 0x1E);
  EXPECT_EQ(m.attr(14, 4), 0x07);
  EXPECT_EQ(m.cursor(), (ScreenPlace{9, 4}));  // after the x
}

TEST(UiLineInput, KeepsTheLimitOfABoundedString) {
  UiMachine m;
  m.type("<End>12345<Enter>");
  pc::BoundedString<5> s("ab");
  EXPECT_TRUE(LineInput(s, 80));
  EXPECT_EQ(s, "ab123");
}

TEST(UiIntegerInput, RepeatsUntilTheTextIsAnInteger) {
  struct Case {
    int start;
    std::string keys;
    int result;
  };
  for (const Case& c :
       {Case{5, "12<Enter>", 12}, Case{5, "<End>0<Enter>", 50}, Case{5, "zz<Enter>-7<Enter>", -7},
        Case{5, "<C-y><Enter>3<Enter>", 3}, Case{5, "x<Esc>", 5}}) {
    UiMachine m;
    m.fill('.');
    GotoXY(10, 3);
    m.type(c.keys);
    int n = c.start;
    IntegerInput(n, 4);
    EXPECT_EQ(n, c.result) << c.keys;
    EXPECT_TRUE(m.fe.keys.empty()) << c.keys;
    // Every round edits the same field.
    EXPECT_EQ(m.text(3, 9, 14), "." + PadRight(std::to_string(c.result), 4).str() + ".");
  }
}

}  // namespace
}  // namespace quillo
