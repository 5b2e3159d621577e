/*
 * Pins the code page 437 conversions in both directions: single codes to Unicode and back, whole
 * strings to UTF-8 and back, and a plain ASCII substitute for any code. Control codes take glyphs
 * on the way out but are also accepted as themselves on the way in. Malformed UTF-8 passes through
 * as raw bytes, while a well-formed character with no code becomes a question mark.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pc {
namespace {

std::string allCodes() {
  std::string s;
  // Code 0 comes first, so the conversions must go by the string's length and not stop at a NUL.
  for (int c = 0; c < 256; ++c) s.push_back(char(c));
  return s;
}

TEST(CodePage437, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> glyphs;
  for (int c = 0; c < 256; ++c) {
    char32_t g = cp437::toUnicode(uint8_t(c));
    glyphs.insert(g);
    EXPECT_EQ(cp437::fromUnicode(g), uint8_t(c)) << c;
  }
  // Two codes sharing a glyph would shrink the set; hence 0x00 and 0xFF get special spaces
  // distinct from 0x20.
  EXPECT_EQ(glyphs.size(), 256u);
  EXPECT_EQ(cp437::toUnicode(0x00), U'\u2007');
  EXPECT_EQ(cp437::toUnicode(0xFF), U'\u00A0');
  EXPECT_EQ(cp437::toUnicode(0xB0), U'\u2591');
  EXPECT_EQ(cp437::toUnicode(0xDB), U'\u2588');
  EXPECT_EQ(cp437::toUnicode(0x0D), U'\u266A');
}

TEST(CodePage437, AsciiAndControlCodesMapToThemselves) {
  // U+000D gives 0x0D here although toUnicode(0x0D) is U+266A, so both code points lead to the
  // same code.
  for (char32_t c = 0; c < 0x80; ++c) EXPECT_EQ(cp437::fromUnicode(c), uint8_t(c)) << int(c);
  EXPECT_EQ(cp437::fromUnicode(U'\u20AC'), std::nullopt);
  EXPECT_EQ(cp437::fromUnicode(U'\U0001F600'), std::nullopt);
}

TEST(CodePage437, Utf8RoundTripKeepsEveryCode) {
  std::string utf8 = cp437::toUtf8(allCodes());
  EXPECT_EQ(cp437::fromUtf8(utf8), allCodes());
  EXPECT_EQ(cp437::toUtf8("\x82t\xe9"), "\xc3\xa9t\xce\x98");
}

TEST(CodePage437, FromUtf8KeepsInvalidBytesAndMarksMissingGlyphs) {
  // The literal is split because b is a hex digit and would otherwise join the \xac escape.
  EXPECT_EQ(cp437::fromUtf8("a\xe2\x82\xac"
                            "b"),
            "a?b");
  EXPECT_EQ(cp437::fromUtf8("\xff\xc3(\xe2\x96"), "\xff\xc3(\xe2\x96");
  // These three bytes would encode the surrogate U+D800, which UTF-8 forbids.
  EXPECT_EQ(cp437::fromUtf8("\xed\xa0\x80"), "\xed\xa0\x80");
}

TEST(CodePage437, DecodeTellsUnfinishedFromInvalid) {
  struct Case {
    std::string bytes;
    char32_t cp;
    size_t length;  // 0: no code point
    bool incomplete;
  };
  for (const Case& c : {
           Case{"A", U'A', 1, false},
           Case{"\xc3\xa9", U'\u00E9', 2, false},
           Case{"\xf0\x9f\x98\x80", U'\U0001F600', 4, false},
           Case{"\xe2\x96", 0, 0, true},
           Case{"\xf0\x9f\x98", 0, 0, true},
           Case{"\xe2(", 0, 0, false},
           Case{"\x80", 0, 0, false},
           Case{"\xc1\xbf", 0, 0, false},  // overlong
           Case{"\xf8\x88\x80\x80", 0, 0, false},
           Case{"", 0, 0, false},
       }) {
    // Starts true so that the decoder has to clear it, even for empty input.
    bool incomplete = true;
    auto step = cp437::decodeUtf8(c.bytes, &incomplete);
    EXPECT_EQ(incomplete, c.incomplete) << ::testing::PrintToString(c.bytes);
    if (c.length == 0) {
      EXPECT_FALSE(step.has_value()) << ::testing::PrintToString(c.bytes);
    } else {
      ASSERT_TRUE(step.has_value()) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(step->cp, c.cp);
      EXPECT_EQ(step->length, c.length);
    }
  }
}

TEST(CodePage437, StandInsArePrintableAscii) {
  for (int c = 0; c < 256; ++c) {
    char s = cp437::asciiStandIn(uint8_t(c));
    EXPECT_GE(s, 0x20) << c;
    EXPECT_LT(s, 0x7F) << c;
  }
  EXPECT_EQ(cp437::asciiStandIn('q'), 'q');
  EXPECT_EQ(cp437::asciiStandIn(0xC4), '-');
  EXPECT_EQ(cp437::asciiStandIn(0xB3), '|');
  EXPECT_EQ(cp437::asciiStandIn(0xDA), '+');
  EXPECT_EQ(cp437::asciiStandIn(0x82), 'e');
}

}  // namespace
}  // namespace pc
