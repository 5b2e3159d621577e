// Long lines are scanned several bytes at a time: line ends, tildes and
// marks are found wherever they stand, runs are found across the scan's
// steps, and links find their category with or without the name index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillo/compiler/byte_scan.h"
#include "quillo/compiler/text_line.h"

namespace quillo {
namespace {

// Calls the byte scan and the line encoder directly, without source or help files. A source line
// goes through ConvertTildes, which turns tildes into mark bytes and remembers the source columns,
// and then through EncodeLine, which resolves links, shortens runs and measures the width. The
// cases place line ends, marks and runs at many offsets, and the last test compares links resolved
// through the name index with links resolved by searching the list.
TEST(FindFirstOf3, FindsTheFirstOfThreeValuesAtEveryPlace) {
  // Neighbours of the values in every bit that a borrow or the high bit
  // could confuse with them.
  const std::vector<uint8_t> fillers = {0x00, 0x0C, 0x0E, 0x8D, 0xFF, 0x1B, 0x19, 0x8A};
  for (uint8_t filler : fillers) {
    // Length 0 is included, and a result equal to the length means that nothing was found.
    for (size_t size = 0; size <= 24; ++size) {
      std::vector<uint8_t> bytes(size, filler);
      EXPECT_EQ(findFirstOf3(bytes.data(), size, 0x0D, 0x0A, 0x1A), size) << int(filler);
      for (size_t at = 0; at < size; ++at) {
        for (uint8_t value : {0x0D, 0x0A, 0x1A}) {
          std::vector<uint8_t> b = bytes;
          b[at] = value;
          if (at + 2 < size) b[at + 2] = 0x0A;  // a later one does not count
          EXPECT_EQ(findFirstOf3(b.data(), size, 0x0D, 0x0A, 0x1A), at)
              << int(filler) << " " << size << " " << at;
        }
      }
    }
  }
}

// INTRO stands twice so that a lookup has to choose, and the first place must win. Places count
// from 1, as 0 means not found.
const std::vector<CategoryName> kCategories = {CategoryName("INTRO"), CategoryName("LATER"),
                                               CategoryName("INTRO")};

// Both steps return an outcome that is true when the line is refused, so the source must be valid
// here. Without an index the categories are searched directly.
EncodedLine Encode(std::string_view source, int innerWidth, const CategoryIndex* index = nullptr) {
  MappedLine mapped;
  EncodedLine line;
  EXPECT_FALSE(ConvertTildes(source, mapped));
  EXPECT_FALSE(EncodeLine(mapped, kCategories, innerWidth, line, index));
  return line;
}

std::vector<uint8_t> B(std::string_view s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

struct LongCase {
  std::string source;
  std::vector<uint8_t> bytes;
};

class LongLineTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongLineTest, EncodesRunsWhereverTheyStart) {
  // A width of 250 rules out an overflow. The width equals the source length because these lines
  // hold no links or colour codes and a run counts all its columns.
  EncodedLine line = Encode(GetParam().source, 250);
  EXPECT_EQ(line.bytes, GetParam().bytes);
  EXPECT_EQ(line.width, int(GetParam().source.size()));
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A run is written as 0, count, character. Five z at the end become a run of 4 and a single z,
// because the last byte of a line stands alone, while five i in the middle stay one run. Two h are
// too few for a run. A byte 0 in the text would look like the start of a run, so it is written as
// a run of 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, LongLineTest,
    ::testing::Values(LongCase{"abcdefghijklmnopqrstuvwxyzzzzz",
                               Join({B("abcdefghijklmnopqrstuvwxy"), {0, 4, 'z'}, B("z")})},
                      LongCase{"abcdefgiiiiijklmnopqrstuvw",
                               Join({B("abcdefg"), {0, 5, 'i'}, B("jklmnopqrstuvw")})},
                      LongCase{"abcdefghhjklmnopqrstuvw", B("abcdefghhjklmnopqrstuvw")},
                      LongCase{std::string("abcdefg\0hijklmnopqrstu", 22),
                               Join({B("abcdefg"), {0, 1, 0}, B("hijklmnopqrstu")})},
                      LongCase{"abcdefghijklmnopqrstuvwxy", B("abcdefghijklmnopqrstuvwxy")}));

TEST(LongLine, TheFirstCharacterBeyondTheWindowIsFound) {
  for (int width : {1, 7, 8, 9, 16, 23}) {
    EncodedLine line = Encode("abcdefghijklmnopqrstuvwxyz", width);
    // The overflow is the index from 0 of the first character that does not fit, so in a line
    // without marks it equals the width.
    EXPECT_EQ(line.overflow, width) << width;
    EXPECT_EQ(line.width, 26);
  }
  EXPECT_EQ(Encode("abcdefghijklmnopqrstuvwxyz", 26).overflow, -1);
  // The ten letters, the link mark and the seven characters "(intro)" put k at 18. With k and l
  // the twelve columns are full, so m at 20 is the first beyond.
  EXPECT_EQ(Encode("abcdefghij~(intro)klmnopqrstuvwxyz~", 12).overflow, 20)
      << "an index of the converted line, the link mark and target counted";
}

TEST(LongLine, TildesAndMarksAreFoundAcrossTheScansSteps) {
  MappedLine mapped;
  ASSERT_FALSE(ConvertTildes("abcdefghijkl~cmnopqrstu~vw", mapped));
  EXPECT_EQ(mapped.text.view(), "abcdefghijkl\x02mnopqrstu\x01vw");
  // "~c" becomes one byte, so the columns after it are one further on in the source: index 13 is
  // the m at column 14. A plain tilde is replaced one for one and adds no shift.
  EXPECT_EQ(mapped.ColumnOf(12), 12);
  EXPECT_EQ(mapped.ColumnOf(13), 14);
  EXPECT_EQ(mapped.ColumnOf(23), 24);
  // A control byte typed in the source would be taken for a mark, so the first one is refused,
  // here at column 19.
  Outcome refused = ConvertTildes("abcdefghijklmnopq~r\x02s\x01", mapped);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message.view(), "Ctrl-B not allowed in text");
  EXPECT_EQ(refused->column, 19);
  EXPECT_EQ(mapped.text.view(), "abcdefghijkl\x02mnopqrstu\x01vw") << "a refused line leaves it";
}

TEST(LongLine, TheNameIndexFindsWhatTheSearchFinds) {
  CategoryIndex index;
  index.Build(kCategories);
  EXPECT_EQ(index.find("INTRO"), 1) << "the first of two places";
  EXPECT_EQ(index.find("LATER"), 2);
  EXPECT_EQ(index.find("NONE"), 0);
  // Names are matched whatever their case, and SPECIAL is accepted both ways although it is not in
  // the list.
  for (std::string source : {"~(later)x~ and ~(Intro,3)y~", "~(special,2)z~"}) {
    EncodedLine searched = Encode(source, 78);
    EXPECT_EQ(Encode(source, 78, &index).bytes, searched.bytes) << source;
  }
  MappedLine mapped;
  EncodedLine line;
  ASSERT_FALSE(ConvertTildes("~(none)x~", mapped));
  // Called directly because the Encode helper expects the line to be accepted.
  Outcome missing = EncodeLine(mapped, kCategories, 78, line, &index);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->message.view(), "Category NONE not found");
}

}  // namespace
}  // namespace quillo
