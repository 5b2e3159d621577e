#include "quillo/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace quillo {
namespace {

TEST(UiStrings, PadRightCutsThenPads) {
  struct Case {
    std::string in;
    size_t n;
    std::string out;
  };
  for (const Case& c : {Case{"abc", 5, "abc  "}, Case{"abcdef", 3, "abc"}, Case{"", 2, "  "},
                        Case{"abc", 0, ""}, Case{"abc", 3, "abc"}}) {
    EXPECT_EQ(PadRight(c.in, c.n), c.out) << c.in << " " << c.n;
  }
  // A bounded string keeps its own limit: padding stops there.
  pc::BoundedString<4> small("ab");
  pc::BoundedString<4> padded = PadRight(small, 80);
  EXPECT_EQ(padded, "ab  ");
  EXPECT_EQ(PadRight("x", 300).size(), 255u);
}

TEST(UiStrings, RepeatCharAndTrims) {
  EXPECT_EQ(RepeatChar('-', 4), "----");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('=', 1000).size(), 255u);
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(TrimRight("    "), "");
  EXPECT_EQ(TrimLeft(""), "");
  // Only blanks are trimmed: a tab is text.
  EXPECT_EQ(TrimRight("a\t"), "a\t");
}

TEST(UiStrings, UpperCaseTakesCodePageLettersLowerCaseOnlyAToZ) {
  // a-umlaut 84h -> 8Eh, e-acute 82h -> 90h; a-circumflex 83h has no capital.
  EXPECT_EQ(UpperCase("abz AZ 09 \x84\x82\x83"), "ABZ AZ 09 \x8E\x90\x83");
  EXPECT_EQ(LowerCase("ABZ az \x8E\x90"), "abz az \x8E\x90");
  pc::FileName name("c:\\quillo\\help.hls");
  EXPECT_EQ(UpperCase(name), "C:\\QUILLO\\HELP.HLS");
}

TEST(UiStrings, NextNumberTakesTheFirstWord) {
  struct Case {
    std::string in;
    int number;
    std::string rest;
  };
  for (const Case& c : {
           Case{"  12 34", 12, "34"},
           Case{"7", 7, ""},
           Case{"-3  x", -3, " x"},  // only the one blank after the word goes
           Case{"abc 5", 0, "5"},    // not a number: 0, and the word is gone all the same
           Case{"", 0, ""},
           Case{"   ", 0, ""},
           Case{"12x 9", 0, "9"},
       }) {
    String s(c.in);
    EXPECT_EQ(NextNumber(s), c.number) << c.in;
    EXPECT_EQ(s, c.rest) << c.in;
  }
}

TEST(UiStrings, ParseIntegerAcceptsOnlyAWholeInteger) {
  struct Case {
    std::string in;
    std::optional<int> value;
  };
  for (const Case& c : {
           Case{"42", 42},
           Case{"  -42", -42},
           Case{"+5", 5},
           Case{"2147483647", INT_MAX},
           Case{"-2147483648", INT_MIN},
           Case{"2147483648", std::nullopt},
           Case{"99999999999999999999", std::nullopt},
           Case{"", std::nullopt},
           Case{"-", std::nullopt},
           Case{"5 ", std::nullopt},
           Case{"0x10", std::nullopt},
       }) {
    EXPECT_EQ(ParseInteger(c.in), c.value) << c.in;
  }
}

}  // namespace
}  // namespace quillo
