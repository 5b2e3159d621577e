// Writing and reading library files: names, sorted directory, packed-BCD
// offsets, the limits, and the warnings for libraries the loader would
// misread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "tools/library_file.h"

namespace sqz {
namespace {

// Fourteen bytes: a 12-byte header for a window of one cell at row 1, column 1, without a menu,
// then the cell itself, character before attribute. Tests below depend on the length of 14 and on
// the character lying at offset 12.
std::vector<uint8_t> tinyImage(uint8_t character) {
  return {0x53, 0x03, 1, 1, 1, 1, 0, 0, 0x29, 0, 0, 0, character, 0x1E};
}

// The key is what follows the last slash or backslash, cut at its first dot, upper-cased and
// shortened to eight characters: "a.b.c" gives A, and "mainmenu2.sqz" loses its 2.
TEST(ScreenKey, NameFromTheFileName) {
  struct Case {
    const char* file;
    const char* key;
  };
  const Case cases[] = {
      {"menu.sqz", "MENU"}, {"dir/sub/Help.SQZ", "HELP"},    {"mainmenu2.sqz", "MAINMENU"},
      {"a.b.c", "A"},       {"C:\\SCREENS\\BAR.SQZ", "BAR"}, {"x$1", "X$1"},
  };
  for (const Case& c : cases) {
    std::string key, error;
    ASSERT_TRUE(screenKey(c.file, key, error)) << c.file << ": " << error;
    EXPECT_EQ(key, c.key) << c.file;
  }
  // The first two leave nothing once directory and extension are gone; the others hold a blank or
  // bytes above 7Fh.
  for (const char* bad : {".sqz", "dir/", "two words.sqz", "\xe9t\xe9.sqz"}) {
    std::string key, error;
    EXPECT_FALSE(screenKey(bad, key, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

// Unlike a file name, a given name is not cut to fit: a dot or a ninth character gets it refused.
// A backslash may be part of the name here, a slash may not.
TEST(ScreenKey, GivenNamesAreTakenAsTheyStand) {
  for (const char* good : {"menu", "EIGHT_CH", "X$1", "A\\B"}) {
    std::string key, error;
    EXPECT_TRUE(screenName(good, key, error)) << good << ": " << error;
    EXPECT_EQ(key, pc::upperAscii(good));
  }
  for (const char* bad : {"", "a/b", "A.B", "NINECHARS", "my pic", "caf\xe9"}) {
    std::string key, error;
    EXPECT_FALSE(screenName(bad, key, error)) << bad;
    EXPECT_NE(error.find("no screen name"), std::string::npos) << bad;
  }
  // The explicit length of 5 keeps the zero byte and what follows it in the string. Doubling a
  // real backslash keeps it distinct from the start of an escape.
  EXPECT_EQ(printableName(std::string("A\0\\\xff ", 5)), "A\\x00\\\\\\xFF ");
}

TEST(PackedBcd, SixDigitsTwoToAByte) {
  EXPECT_EQ(packedBcd(1546), (std::array<uint8_t, 3>{0x00, 0x15, 0x46}));
  EXPECT_EQ(packedBcd(999999), (std::array<uint8_t, 3>{0x99, 0x99, 0x99}));
  EXPECT_EQ(packedBcd(0), (std::array<uint8_t, 3>{0x00, 0x00, 0x00}));
  std::array<uint8_t, 3> bytes{0x12, 0x34, 0x56};
  EXPECT_EQ(unpackBcd(bytes), 123456);
  // The low half of the middle byte is Ah, no decimal digit, so the result is -1 instead of a
  // number.
  bytes = {0x00, 0x1A, 0x00};
  EXPECT_EQ(unpackBcd(bytes), -1);
}

TEST(PackLibrary, SortedDirectoryWithTheImagesAtTheirOffsets) {
  std::vector<LibraryScreen> screens = {
      {"ZEBRA", tinyImage('Z')}, {"HELP", tinyImage('H')}, {"MAIN", tinyImage('M')}};
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(packLibrary(screens, file, error)) << error;
  // 46 bytes of header and 100 entries of 15 bytes make 1546, however few screens there are; the
  // images come after that.
  ASSERT_EQ(file.size(), 1546u + 3 * 14);
  EXPECT_EQ(file[22] | file[23] << 8, 3);
  const char* order[] = {"HELP    ", "MAIN    ", "ZEBRA   "};
  for (size_t i = 0; i < 3; ++i) {
    const uint8_t* e = file.data() + 46 + 15 * i;
    EXPECT_EQ(std::string(e, e + 8), order[i]);
    // 1546, 1560 and 1574 in turn: the images lie without gaps in directory order, not in the
    // order given.
    uint32_t offset = uint32_t(1546 + 14 * i);
    // These offsets have four digits, so the first byte is zero: 1560 becomes 00 15 60.
    EXPECT_EQ(std::vector<uint8_t>(e + 8, e + 11),
              (std::vector<uint8_t>{0x00, uint8_t((offset / 1000 % 10) << 4 | offset / 100 % 10),
                                    uint8_t((offset / 10 % 10) << 4 | offset % 10)}));
    EXPECT_EQ(e[11] | e[12] << 8, 14);
    EXPECT_EQ(file[offset + 12], uint8_t(order[i][0]));
  }
  // Unused entries stay zero.
  for (size_t at = 46 + 15 * 3; at < 1546; ++at) ASSERT_EQ(file[at], 0) << at;

  LibraryContents contents;
  ASSERT_TRUE(readLibrary(file, contents, error)) << error;
  ASSERT_EQ(contents.entries.size(), 3u);
  EXPECT_EQ(contents.entries[1].name, "MAIN");
  EXPECT_EQ(contents.entries[1].offset, 1560u);
  EXPECT_TRUE(contents.warnings.empty());
  std::span<const uint8_t> image = entryImage(file, contents.entries[2]);
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.end()), tinyImage('Z'));
}

// The first differing byte decides: 21h before 42h puts "A!" ahead of "AB", and 7Eh puts "~" last.
TEST(PackLibrary, NamesCompareAsUnsignedBytes) {
  std::vector<LibraryScreen> screens = {
      {"~", tinyImage('1')}, {"A", tinyImage('2')}, {"AB", tinyImage('3')}, {"A!", tinyImage('4')}};
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(packLibrary(screens, file, error)) << error;
  LibraryContents contents;
  ASSERT_TRUE(readLibrary(file, contents, error));
  std::vector<std::string> names;
  for (const auto& e : contents.entries) names.push_back(e.name);
  // "A" is padded with blanks, which sort before "!".
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A!", "AB", "~"}));
}

TEST(PackLibrary, RefusesWhatTheLoaderCannotUse) {
  struct Case {
    const char* what;
    std::vector<LibraryScreen> screens;
    const char* message;
  };
  std::vector<LibraryScreen> many;
  for (int i = 0; i < 101; ++i) many.push_back({"S" + std::to_string(i), tinyImage('x')});
  std::vector<uint8_t> huge = tinyImage('x');
  // The added zeros leave the signature intact, so the size alone is at fault, one byte over the
  // limit.
  huge.resize(4001);
  const std::vector<Case> cases = {
      {"101 screens", many, "at most 100"},
      {"a name twice", {{"MENU", tinyImage('a')}, {"MENU", tinyImage('b')}}, "two screens"},
      {"lower case", {{"menu", tinyImage('a')}}, "no screen name"},
      {"too long a name", {{"NINECHARS", tinyImage('a')}}, "no screen name"},
      {"no image", {{"MENU", {1, 2, 3}}}, "not a squeezed screen image"},
      {"too large", {{"MENU", huge}}, "4000"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(packLibrary(c.screens, file, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // 100 is allowed.
  many.pop_back();
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(packLibrary(many, file, error)) << error;
}

TEST(ReadLibrary, ReportsDamage) {
  std::vector<uint8_t> file;
  std::string error;
  // A sorts first, so its image starts at 1546 and B's at 1560, and the file ends at 1574. The
  // cases below each damage a copy or view of this file.
  ASSERT_TRUE(packLibrary({{"B", tinyImage('b')}, {"A", tinyImage('a')}}, file, error));
  LibraryContents contents;
  EXPECT_FALSE(readLibrary(std::span(file).first(1545), contents, error));
  EXPECT_NE(error.find("1546"), std::string::npos) << error;

  std::vector<uint8_t> swapped = file;
  // Exchanges whole 15-byte entries, so each name keeps its offset and length and only the order
  // is wrong. That gives a warning, not a failure.
  std::swap_ranges(swapped.begin() + 46, swapped.begin() + 61, swapped.begin() + 61);
  ASSERT_TRUE(readLibrary(swapped, contents, error));
  ASSERT_EQ(contents.warnings.size(), 1u);
  EXPECT_NE(contents.warnings[0].find("out of order"), std::string::npos);

  std::vector<uint8_t> cut(file.begin(), file.end() - 1);
  ASSERT_TRUE(readLibrary(cut, contents, error));
  ASSERT_EQ(contents.warnings.size(), 1u);
  EXPECT_NE(contents.warnings[0].find("past the end"), std::string::npos);
  // B's entry still claims 14 bytes from 1560, but the file now ends at 1573, so its image is
  // clipped to what is there.
  EXPECT_EQ(entryImage(cut, contents.entries[1]).size(), 13u);

  std::vector<uint8_t> badOffset = file;
  // Byte 9 of an entry is the middle of its offset. Fh is no digit, so there is no offset to use
  // and the whole read fails.
  badOffset[46 + 9] = 0xF0;
  EXPECT_FALSE(readLibrary(badOffset, contents, error));
  EXPECT_NE(error.find("BCD"), std::string::npos) << error;

  std::vector<uint8_t> bigCount = file;
  // The count is stored low byte first, so it now reads 255; reading stops at the 100 entries the
  // directory has room for.
  bigCount[22] = 0xFF;
  ASSERT_TRUE(readLibrary(bigCount, contents, error));
  EXPECT_EQ(contents.entries.size(), 100u);
  EXPECT_NE(contents.warnings[0].find("exceeds 100"), std::string::npos);
}

}  // namespace
}  // namespace sqz
