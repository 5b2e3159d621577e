// Reading ANSI art: colours, cursor moves, wrapping and clipping, erasing,
// broken sequences, Ctrl-Z and SAUCE records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ansi_reader.h"

namespace sqz {
namespace {

// Views the bytes as unsigned, so that values from 0x80 up stay positive.
Canvas read(const std::string& art) {
  return readAnsi(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(art.data()), art.size()));
}

// Rows and columns count from 1. A cell holds the attribute in its high byte and the character in
// its low byte: 0x1452 is 'R' (0x52) in red (4) on blue (1).
struct Expect {
  int row, column;
  uint16_t cell;
};

// `cells` names just the cells worth checking, not the whole canvas; `what` labels a failure.
struct Case {
  const char* what;
  std::string art;
  std::vector<Expect> cells;
};

// Every case is drawn on a canvas of its own, so no pen or cursor state carries over from one to
// the next. Many cases draw a letter after the sequence under test, because the place and
// attribute of that letter show what the sequence did to the cursor and the pen.
TEST(ReadAnsi, DrawsWhereAndHowTheArtSays) {
  // SGR numbers colours with red as 1 and blue as 4, the PC attribute the other way round, so
  // 31;44 gives 0x14. Bold adds 8 to the foreground. Blink and a bright background share the bit
  // 0x80 but are tracked apart: after 5;104, a 25 still leaves 0x97. In the 2J case the 'A' lands
  // at 1,1, so erasing the display also homes the cursor. Some literals are split before a letter
  // from A to F, since \x takes in every hex digit that follows.
  const std::vector<Case> cases = {
      {"plain text in grey", "AB", {{1, 1, 0x0741}, {1, 2, 0x0742}, {1, 3, kBlankCell}}},
      {"SGR colours in PC order", "\x1b[31;44mR\x1b[33;46mY", {{1, 1, 0x1452}, {1, 2, 0x3659}}},
      {"bold and blink", "\x1b[1;5;32mG\x1b[22;25mg", {{1, 1, 0x8A47}, {1, 2, 0x0267}}},
      {"bright colours", "\x1b[94;103mX", {{1, 1, 0xE958}}},
      {"reverse", "\x1b[7;31mV\x1b[27mv", {{1, 1, 0x4056}, {1, 2, 0x0476}}},
      {"reset by 0 and by nothing",
       "\x1b[1;31ma\x1b[0mb\x1b[35mc\x1b[md",
       {{1, 1, 0x0C61}, {1, 2, 0x0762}, {1, 3, 0x0563}, {1, 4, 0x0764}}},
      {"default colours", "\x1b[31;42m\x1b[39mD\x1b[49mE", {{1, 1, 0x2744}, {1, 2, 0x0745}}},
      {"a bright background ends with 49 and 40-47",
       "\x1b[104mA\x1b[49mB\x1b[104mC\x1b[44mD",
       {{1, 1, 0x9741}, {1, 2, 0x0742}, {1, 3, 0x9743}, {1, 4, 0x1744}}},
      {"blink and a bright background end on their own",
       "\x1b[5;104mA\x1b[25mB\x1b[5;44mC\x1b[104;25mD",
       {{1, 1, 0x9741}, {1, 2, 0x9742}, {1, 3, 0x9743}, {1, 4, 0x9744}}},
      {"extended colours are skipped",
       "\x1b[38;5;196;44mA\x1b[48;2;1;2;3;31mB",
       {{1, 1, 0x1741}, {1, 2, 0x1442}}},
      {"CR LF and bare LF", "ab\r\ncd\nef\rX", {{2, 1, 0x0763}, {3, 1, 0x0758}, {3, 2, 0x0766}}},
      {"CUF skips cells", "A\x1b[5CB", {{1, 1, 0x0741}, {1, 2, kBlankCell}, {1, 7, 0x0742}}},
      {"CUP and f, 1-based", "\x1b[10;20HX\x1b[3;4fY", {{10, 20, 0x0758}, {3, 4, 0x0759}}},
      {"CUP defaults and zero", "\x1b[5;5H\x1b[HA\x1b[0;0HB", {{1, 1, 0x0742}}},
      {"CUU CUD CUB",
       "\x1b[5;5H\x1b[2AA\x1b[3BB\x1b[4DC",
       {{3, 5, 0x0741}, {6, 6, 0x0742}, {6, 3, 0x0743}}},
      {"moves stop at the edges",
       "\x1b[99AA\x1b[99DB\x1b[200CC\x1b[99;99HD",
       {{1, 1, 0x0742}, {1, 80, 0x0743}, {25, 80, 0x0744}}},
      {"CUD stops at line 25", "\x1b[25;1H\x1b[1BX\x1b[1AY", {{25, 1, 0x0758}, {24, 2, 0x0759}}},
      {"CUD from the top past the bottom",
       "\x1b[99BZ\x1b[2;5H\x1b[40BW",
       {{25, 1, 0x075A}, {25, 5, 0x0757}}},
      {"save and restore", "\x1b[4;4H\x1b[sAB\x1b[10;10H\x1b[uC", {{4, 4, 0x0743}, {4, 5, 0x0742}}},
      {"column 80 wraps", std::string(80, 'x') + "Y", {{1, 80, 0x0778}, {2, 1, 0x0759}}},
      {"nothing below line 25 and no scrolling",
       "\x1b[25;1HA\r\nB\x1b[30BC",
       {{25, 1, 0x0741}, {24, 1, kBlankCell}, {1, 1, kBlankCell}}},
      {"erase display in the pen's colour",
       "xyz\x1b[44m\x1b[2JA",
       {{1, 1, 0x1741}, {1, 2, 0x1720}, {25, 80, 0x1720}}},
      {"erase to the end of the line",
       "abcdef\x1b[1;3H\x1b[41m\x1b[K",
       {{1, 2, 0x0762}, {1, 3, 0x4720}, {1, 80, 0x4720}, {2, 1, kBlankCell}}},
      {"private sequences do nothing", "\x1b[?7h\x1b[=3hA", {{1, 1, 0x0741}}},
      {"unknown sequences do nothing", "\x1b[5nA\x1b[2;3rB", {{1, 1, 0x0741}, {1, 2, 0x0742}}},
      {"ESC without [ is dropped",
       "\x1b"
       "A\x1b",
       {{1, 1, 0x0741}, {1, 2, kBlankCell}}},
      {"a sequence broken by a control byte", "\x1b[3\nA", {{2, 1, 0x0741}}},
      {"an unfinished sequence at the end", "A\x1b[31;4", {{1, 1, 0x0741}, {1, 2, kBlankCell}}},
      {"huge numbers are limited", "\x1b[99999999999;99999999999HZ", {{25, 80, 0x075A}}},
      {"parameters past the 16th are ignored",
       "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;34;31mA",
       {{1, 1, 0x0941}}},
      {"control characters are glyphs",
       std::string("\x01\x09\x07", 3),
       {{1, 1, 0x0701}, {1, 2, 0x0709}, {1, 3, 0x0707}}},
      {"Ctrl-Z ends the art",
       "A\x1a"
       "BC",
       {{1, 1, 0x0741}, {1, 2, kBlankCell}}},
  };
  for (const Case& c : cases) {
    Canvas canvas = read(c.art);
    // EXPECT and not ASSERT, so one wrong cell doesn't hide the others.
    for (const Expect& e : c.cells)
      EXPECT_EQ(canvas.at(e.row, e.column), e.cell) << c.what << " at " << e.row << "," << e.column;
  }
}

// Builds a 128-byte record filled with spaces, with the number of comment lines as one raw byte at
// offset 104. The data type at offset 94 stays a space until a caller sets it.
std::string sauce(int comments) {
  std::string record = "SAUCE00";
  record.resize(128, ' ');
  record[104] = char(comments);
  return record;
}

TEST(ReadAnsi, IgnoresTheSauceRecordAndItsComments) {
  std::string art = "HI";
  // The block's length must agree with the count in sauce(2): a 5-byte mark and two lines of 64
  // make 133 bytes in front of the record.
  std::string comments = "COMNT" + std::string(64, 'c') + std::string(64, 'd');
  struct Case {
    const char* what;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"after Ctrl-Z", art + "\x1a" + sauce(0)},
      {"without Ctrl-Z", art + sauce(0)},
      {"with two comment lines", art + "\x1a" + comments + sauce(2)},
      {"with comments and no Ctrl-Z", art + comments + sauce(2)},
  };
  // Drawn from the bare art, so the comparison below covers the whole canvas and would show a
  // record's bytes wherever they were drawn.
  Canvas expected = read(art);
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.file.data());
    std::span<const uint8_t> kept = withoutSauce({bytes, c.file.size()});
    // The kept bytes are compared as well as the drawing, since a Ctrl-Z left at the end would not
    // show on the canvas.
    EXPECT_EQ(std::string(kept.begin(), kept.end()), art) << c.what;
    EXPECT_EQ(read(c.file), expected) << c.what;
  }
  // A comment count larger than the file leaves the art whole.
  std::string odd = art + sauce(200);
  const auto* bytes = reinterpret_cast<const uint8_t*>(odd.data());
  // 200 comment lines would need 5 + 200 * 64 = 12805 bytes, but only the 2 of the art precede the
  // record. The record itself is still cut off.
  EXPECT_EQ(withoutSauce({bytes, odd.size()}).size(), art.size());
}

AnsiSource source(const std::string& file, ArtEncoding encoding = ArtEncoding::Detect) {
  return readAnsiSource(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
      encoding);
}

// A SAUCE record for character data with this font name and flags.
std::string sauceWithFont(const std::string& font, uint8_t flags) {
  std::string record = sauce(0);
  record[94] = 1;
  record[105] = char(flags);
  // The field is cleared first, so that no spaces from sauce() trail the name. `font` may have at
  // most 22 bytes; a longer one would make the record grow past 128.
  record.replace(106, 22, std::string(22, '\0'));
  record.replace(106, font.size(), font);
  return record;
}

// Detection takes art as UTF-8 when it has characters beyond ASCII, no stray byte and no SAUCE
// font; a forced encoding overrides that. A character without a glyph becomes one '?' however many
// bytes it has, so the euro sign and the emoji give two. Stray bytes are counted singly and kept
// as their own codes: 0xB0 and the unfinished 0xE2 0x96 make 3.
TEST(ReadAnsi, MapsUtf8ArtToCodePage437) {
  struct Case {
    const char* what;
    std::string file;
    ArtEncoding encoding;
    bool utf8;
    std::vector<uint8_t> codes;  // row 1 from column 1
    int unmapped, stray;
  };
  // "█▄" in UTF-8.
  const std::string blocks = "\xe2\x96\x88\xe2\x96\x84";
  const std::vector<Case> cases = {
      {"blocks in colour", "\x1b[31m" + blocks, ArtEncoding::Detect, true, {0xDB, 0xDC}, 0, 0},
      {"glyphs of control codes stay glyphs",
       "\xe2\x99\xaa\xe2\x97\x99\xe2\x86\x92\xe2\x86\x90x",  // ♪ ◙ → ←
       ArtEncoding::Detect,
       true,
       {0x0D, 0x0A, 0x1A, 0x1B, 'x'},
       0,
       0},
      {"a byte-order mark is dropped",
       "\xef\xbb\xbf" + blocks,
       ArtEncoding::Detect,
       true,
       {0xDB, 0xDC},
       0,
       0},
      {"characters without a glyph",
       "\xe2\x82\xac\xf0\x9f\x98\x80" + blocks,
       ArtEncoding::Detect,
       true,
       {'?', '?', 0xDB},
       2,
       0},
      {"one stray byte means code page 437",
       blocks + "\xdb",
       ArtEncoding::Detect,
       false,
       {0xE2, 0x96, 0x88},
       0,
       0},
      {"ASCII is code page 437", "plain", ArtEncoding::Detect, false, {'p', 'l'}, 0, 0},
      {"a SAUCE font means code page 437",
       blocks + "\x1a" + sauceWithFont("IBM VGA", 0),
       ArtEncoding::Detect,
       false,
       {0xE2, 0x96},
       0,
       0},
      {"a SAUCE record without a font",
       blocks + "\x1a" + sauceWithFont("", 0),
       ArtEncoding::Detect,
       true,
       {0xDB, 0xDC},
       0,
       0},
      {"forced to code page 437", blocks, ArtEncoding::Cp437, false, {0xE2, 0x96, 0x88}, 0, 0},
      {"forced to UTF-8 with stray bytes",
       "\xb0" + blocks + "\xe2\x96",
       ArtEncoding::Utf8,
       true,
       {0xB0, 0xDB, 0xDC, 0xE2, 0x96},
       0,
       3},
  };
  for (const Case& c : cases) {
    AnsiSource s = source(c.file, c.encoding);
    EXPECT_EQ(s.utf8, c.utf8) << c.what;
    EXPECT_EQ(s.unmappedCharacters, c.unmapped) << c.what;
    EXPECT_EQ(s.strayBytes, c.stray) << c.what;
    // Compares only as many columns as `codes` lists, so a case may give just the start of its
    // row.
    for (size_t i = 0; i < c.codes.size(); ++i)
      EXPECT_EQ(characterOf(s.canvas.at(1, int(i) + 1)), c.codes[i]) << c.what << " at " << i + 1;
  }
  // The loop above looks at characters alone; this checks that the colour reaches the second block
  // too, with 31 becoming 4 in PC order.
  EXPECT_EQ(attributeOf(source("\x1b[31m" + blocks).canvas.at(1, 2)), 0x04);
}

TEST(ReadAnsi, ReadsTheSauceFlags) {
  AnsiSource ice = source("x\x1a" + sauceWithFont("IBM VGA", 0x01));
  // ASSERT, because the lines after it dereference the record.
  ASSERT_TRUE(ice.sauce);
  EXPECT_TRUE(ice.sauce->iceColours);
  EXPECT_EQ(ice.sauce->fontName, "IBM VGA");
  // Sets a flag other than the lowest bit, so a reader that took any non-zero flags for iCE
  // colours would fail here.
  AnsiSource blink = source("x\x1a" + sauceWithFont("IBM VGA", 0x02));
  ASSERT_TRUE(blink.sauce);
  EXPECT_FALSE(blink.sauce->iceColours);
  // Flags of another data type are not colours.
  std::string other = sauceWithFont("", 0x01);
  // The flag 0x01 stays set, so the data type alone must make the difference.
  other[94] = 5;
  AnsiSource binary = source("x\x1a" + other);
  ASSERT_TRUE(binary.sauce);
  EXPECT_FALSE(binary.sauce->iceColours);
  EXPECT_FALSE(source("x").sauce);
}

}  // namespace
}  // namespace sqz
