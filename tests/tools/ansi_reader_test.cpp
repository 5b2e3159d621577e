// Reading ANSI art: colours, cursor moves, wrapping and clipping, erasing,
// broken sequences, Ctrl-Z and SAUCE records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ansi_reader.h"

namespace sqz {
namespace {

Canvas read(const std::string& art) {
  return readAnsi(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(art.data()), art.size()));
}

struct Expect {
  int row, column;
  uint16_t cell;
};

struct Case {
  const char* what;
  std::string art;
  std::vector<Expect> cells;
};

TEST(ReadAnsi, DrawsWhereAndHowTheArtSays) {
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
    for (const Expect& e : c.cells)
      EXPECT_EQ(canvas.at(e.row, e.column), e.cell) << c.what << " at " << e.row << "," << e.column;
  }
}

std::string sauce(int comments) {
  std::string record = "SAUCE00";
  record.resize(128, ' ');
  record[104] = char(comments);
  return record;
}

TEST(ReadAnsi, IgnoresTheSauceRecordAndItsComments) {
  std::string art = "HI";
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
  Canvas expected = read(art);
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.file.data());
    std::span<const uint8_t> kept = withoutSauce({bytes, c.file.size()});
    EXPECT_EQ(std::string(kept.begin(), kept.end()), art) << c.what;
    EXPECT_EQ(read(c.file), expected) << c.what;
  }
  // A comment count larger than the file leaves the art whole.
  std::string odd = art + sauce(200);
  const auto* bytes = reinterpret_cast<const uint8_t*>(odd.data());
  EXPECT_EQ(withoutSauce({bytes, odd.size()}).size(), art.size());
}

}  // namespace
}  // namespace sqz
