/*
 * Checks BoundedString, a string with a fixed limit that cuts what does not fit, and the ASCII
 * case functions. Operations that add text report by their result whether all of it fitted, but
 * keep what did. Positions past the end are tried throughout and must leave the string within its
 * length.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

using Small = BoundedString<5>;

TEST(BoundedString, KeepsItsLengthAndCutsAtTheLimit) {
  Small s("abcdefgh");
  EXPECT_EQ(s, "abcde");
  EXPECT_EQ(s.size(), 5u);
  EXPECT_TRUE(s.full());
  EXPECT_FALSE(s.append("x"));
  EXPECT_EQ(s, "abcde");
  Small t;
  EXPECT_TRUE(t.empty());
  EXPECT_TRUE(t.assign("abc"));
  // Only "de" fits after "abc"; the result is false although part of the text went in.
  EXPECT_FALSE(t.append("def"));
  EXPECT_EQ(t, "abcde");
  // A single length byte also means that 255 characters are the most such a string can hold, the
  // limit Line has below.
  static_assert(sizeof(BoundedString<64>) == 65, "a length byte and the characters");
}

TEST(BoundedString, InsertDropsWhatIsPushedPastTheLimit) {
  struct Case {
    std::string start;
    size_t pos;
    std::string inserted, result;
    bool fitted;
  };
  for (const Case& c : {
           Case{"abc", 1, "XY", "aXYbc", true},
           Case{"abcd", 1, "XY", "aXYbc", false},  // the tail loses its end
           Case{"abc", 0, "UVWXYZ", "UVWXY", false},
           Case{"abc", 3, "XY", "abcXY", true},
           Case{"abc", 99, "X", "abcX", true},  // past the end: appended
           Case{"abcde", 4, "X", "abcdX", false},
           Case{"", 0, "", "", true},
       }) {
    Small s(c.start);
    // False means that something was dropped, be it from the inserted text or from the old tail.
    EXPECT_EQ(s.insert(c.pos, c.inserted), c.fitted) << c.start << " " << c.pos;
    EXPECT_EQ(s, c.result) << c.start << " " << c.pos << " " << c.inserted;
  }
}

TEST(BoundedString, InsertingItselfIsSafe) {
  Small s("abc");
  // The view points into the very characters insert has to move. The full result would be
  // "aabcbc", cut to five.
  s.insert(1, s.view());
  EXPECT_EQ(s, "aabcb");
  BoundedString<8> t("abcd");
  t.append(t.view());
  EXPECT_EQ(t, "abcdabcd");
}

TEST(BoundedString, EraseSubstrAndTruncateStayInside) {
  Small s("abcde");
  s.erase(1, 2);
  EXPECT_EQ(s, "ade");
  // A count that reaches past the end erases just what is there; a position past the end erases
  // nothing.
  s.erase(2, 99);
  EXPECT_EQ(s, "ad");
  s.erase(7, 1);
  EXPECT_EQ(s, "ad");
  Small t("abcde");
  EXPECT_EQ(t.substr(1, 3), "bcd");
  EXPECT_EQ(t.substr(3), "de");
  EXPECT_EQ(t.substr(9), "");
  t.truncate(2);
  EXPECT_EQ(t, "ab");
  t.truncate(4);
  EXPECT_EQ(t, "ab");
  EXPECT_EQ(t[1], 'b');
  // Index 2 is past the shortened length and must read as 0, not as the c that stood there.
  EXPECT_EQ(t[2], '\0');
  t.set(5, 'z');
  EXPECT_EQ(t, "ab");
  t.pop_back();
  t.pop_back();
  // One more than there are characters: on an empty string it does nothing.
  t.pop_back();
  EXPECT_TRUE(t.empty());
}

TEST(BoundedString, ComparesWithStringsOfAnyLimit) {
  Small a("abc");
  BoundedString<80> b("abc");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a < BoundedString<80>("abd"));
  EXPECT_TRUE(a > std::string_view("ab"));
  EXPECT_EQ(std::string(a.view()), "abc");
  EXPECT_EQ(a.str(), "abc");
  std::string_view v = a;
  EXPECT_EQ(v, "abc");
  EXPECT_EQ(std::string(a.begin(), a.end()), "abc");
}

TEST(BoundedString, AliasesHaveTheirLimits) {
  EXPECT_EQ(CommandText::capacity(), 64u);
  EXPECT_EQ(LoaderFileName::capacity(), 64u);
  EXPECT_EQ(FileName::capacity(), 80u);
  EXPECT_EQ(Line::capacity(), 255u);
  Line line(std::string(300, 'x'));
  EXPECT_EQ(line.size(), 255u);
}

TEST(AsciiCase, OnlyLettersAToZChange) {
  std::string all;
  // All 256 byte values, so that accented letters and other codes above 7Fh are shown to stay as
  // they are.
  for (int c = 0; c < 256; ++c) all.push_back(char(c));
  std::string upper = upperAscii(all), lower = lowerAscii(all);
  for (int c = 0; c < 256; ++c) {
    char want = (c >= 'a' && c <= 'z') ? char(c - 32) : char(c);
    EXPECT_EQ(upper[size_t(c)], want) << c;
    char wantLower = (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c);
    EXPECT_EQ(lower[size_t(c)], wantLower) << c;
  }
  EXPECT_EQ(upperAscii(CommandText("set library to color.lib")), "SET LIBRARY TO COLOR.LIB");
}

TEST(AsciiCase, EqualityIgnoresCaseOfLettersOnly) {
  EXPECT_TRUE(equalIgnoringCase("Quillo.HLP", "QUILLO.hlp"));
  EXPECT_FALSE(equalIgnoringCase("abc", "abd"));
  EXPECT_FALSE(equalIgnoringCase("abc", "ab"));
  EXPECT_FALSE(equalIgnoringCase("\x82", "\x90"));  // e-acute and E-acute stay apart
  // These two differ by 20h just as a and A do, so a comparison that merely ignored that bit would
  // take them for equal.
  EXPECT_FALSE(equalIgnoringCase("[", "{"));
}

}  // namespace
}  // namespace pc
