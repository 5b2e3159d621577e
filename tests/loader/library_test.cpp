// Screen libraries: setting one (and a failed set leaving the old one), the
// lookup by the first 8 characters, "LIST LIBRARY" and reading the image.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "loader/console.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax::testing {
namespace {

// Builds library files in memory, sets them as the active library, and checks the directory
// search, the messages and the fallback to single files. A set library keeps its count and
// directory in the loader's state, and a display by name searches that directory before it reads
// the image from the library file. The search halves the directory, so it relies on names in
// ascending order. Each test screen is a single cell with its own value, so the cell drawn tells
// which image was read.
struct Screen {
  std::string name;
  std::vector<uint8_t> image;
};

// A library file of these screens, in the order given, with `count` in its
// header (the number of screens when negative).
std::vector<uint8_t> Library(const std::vector<Screen>& screens, int count = -1) {
  // 46 header bytes and room for 100 entries of 15 bytes make 1546, and the first image starts
  // there.
  std::vector<uint8_t> file(1546, 0);
  // A given count changes only the header; the entries and images are written all the same.
  uint16_t n = uint16_t(count < 0 ? int(screens.size()) : count);
  file[22] = uint8_t(n);
  file[23] = uint8_t(n >> 8);
  for (size_t i = 0; i < screens.size(); ++i) {
    uint8_t* entry = file.data() + 46 + 15 * i;
    std::string name = screens[i].name;
    // Pads short names with blanks and cuts long ones, since a name field has exactly 8 bytes.
    name.resize(8, ' ');
    std::copy(name.begin(), name.end(), entry);
    // The image is appended below, so the present file size is its offset. The entry must be
    // complete before that insert, which can move the vector's memory and leave the pointer
    // invalid.
    uint32_t offset = uint32_t(file.size());
    uint32_t digits[6];
    // The offset is stored as six decimal digits, two to a byte and the highest first: 1546
    // becomes 00 15 46. The next image, 14 bytes further on, gets 1560, or 00 15 60.
    for (int d = 5; d >= 0; --d, offset /= 10) digits[d] = offset % 10;
    for (int b = 0; b < 3; ++b) entry[8 + b] = uint8_t(digits[2 * b] << 4 | digits[2 * b + 1]);
    entry[11] = uint8_t(screens[i].image.size());
    entry[12] = uint8_t(screens[i].image.size() >> 8);
    file.insert(file.end(), screens[i].image.begin(), screens[i].image.end());
  }
  return file;
}

std::vector<uint8_t> Marked(uint16_t cell) {
  return Image(3, 3, 3, 3, {cell});
}

std::vector<Screen> Sorted() {
  return {{"HELP", Marked(0x1E48)}, {"MAINMENU", Marked(0x1E4D)}, {"ZEBRA", Marked(0x1E5A)}};
}

TEST(Library, SetReadsCountAndDirectory) {
  LoaderMachine m;
  m.writeFile("color.lib", Library(Sorted()));
  // The name comes with the blank that separates it from the command words, and is stored without
  // it.
  setLibrary(" COLOR.LIB");
  ASSERT_TRUE(libraryActive());
  EXPECT_EQ(library().name, "COLOR.LIB");
  EXPECT_EQ(library().count, 3);
  EXPECT_EQ(m.cursor().row, 0);  // the checks moved the cursor home
}

struct Lookup {
  const char* requested;
  uint16_t cell;
};

class LibraryLookupTest : public ::testing::TestWithParam<Lookup> {};

TEST_P(LibraryLookupTest, FindsByFirstEightCharactersBeforeTheDot) {
  LoaderMachine m;
  m.writeFile("color.lib", Library(Sorted()));
  setLibrary(" COLOR.LIB");
  // "MAINMENU2" is cut to its first 8 characters and "HELP.SQZ" ends at the dot, so both meet an
  // entry.
  EXPECT_TRUE(displayByName(GetParam().requested));
  EXPECT_EQ(m.cell(0, 3, 3), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Names, LibraryLookupTest,
                         ::testing::Values(Lookup{"MAINMENU2", 0x1E4D}, Lookup{"HELP.SQZ", 0x1E48},
                                           Lookup{"ZEBRA", 0x1E5A}, Lookup{"MAINMENU", 0x1E4D}));

TEST(Library, MissingNameGivesTheMessageAtTopLeft) {
  LoaderMachine m;
  m.writeFile("color.lib", Library(Sorted()));
  setLibrary(" COLOR.LIB");
  // Moves the cursor away to show that the message goes to the top left wherever the cursor was.
  moveCursor(20, 20);
  EXPECT_FALSE(displayByName("HELPER.X"));
  // HELPER is padded to 8 characters, which with the message's own blank gives three. The entry
  // HELP does not match, as all 8 characters are compared.
  EXPECT_EQ(m.text(1, 1, 47), "HELPER   not found in active library COLOR.LIB!");
  EXPECT_EQ(m.cursor().row, 1);
}

TEST(Library, CountZeroFindsNothing) {
  LoaderMachine m;
  m.writeFile("empty.lib", Library(Sorted(), 0));
  setLibrary(" EMPTY.LIB");
  ASSERT_TRUE(libraryActive());
  LibraryEntry entry;
  // All three names are still in the file's directory; the count alone decides how much of it is
  // searched.
  for (const char* name : {"HELP", "MAINMENU", "ZEBRA"})
    EXPECT_FALSE(findLibraryEntry(name, entry)) << name;
}

TEST(Library, UnsortedDirectoryMayMissPresentNames) {
  LoaderMachine m;
  std::vector<Screen> screens = {
      {"ZEBRA", Marked(1)}, {"MAINMENU", Marked(2)}, {"HELP", Marked(3)}};
  m.writeFile("mixed.lib", Library(screens));
  setLibrary(" MIXED.LIB");
  LibraryEntry entry;
  EXPECT_TRUE(findLibraryEntry("MAINMENU", entry));  // the middle entry is probed first
  // HELP sorts before MAINMENU, so the search goes on in the lower half, where it meets only
  // ZEBRA, and never looks at the last entry.
  EXPECT_FALSE(findLibraryEntry("HELP", entry));
}

TEST(Library, FailedSetLeavesThePreviousLibraryAsItWas) {
  LoaderMachine m;
  m.writeFile("color.lib", Library(Sorted()));
  std::vector<uint8_t> truncated = Library({{"OTHER", Marked(9)}});
  // 600 bytes hold the header but not the full 1546 up to the directory's end, so the failure
  // comes after the header can be read.
  truncated.resize(600);  // the directory is cut short
  m.writeFile("short.lib", truncated);
  setLibrary(" COLOR.LIB");
  LibraryState before = library();

  for (const char* name : {" SHORT.LIB", " NONE.LIB"}) {
    setLibrary(name);
    EXPECT_TRUE(libraryActive());
    EXPECT_EQ(library().name, "COLOR.LIB");
    EXPECT_EQ(library().count, before.count);
    // The old directory must survive too, not just the name, or later lookups would search the
    // wrong entries.
    EXPECT_EQ(library().directory, before.directory);
  }
  setLibrary(" SHORT.LIB");
  EXPECT_EQ(m.text(1, 1, 35), "SHORT.LIB Corrupted. Unexpected EOF");
  setLibrary(" NONE.LIB");
  EXPECT_EQ(m.text(1, 1, 18), "NONE.LIB Not found");
  EXPECT_TRUE(displayByName("ZEBRA"));
  EXPECT_EQ(m.cell(0, 3, 3), 0x1E5A);
}

TEST(Library, SwitchedOffDisplaysReadSqueezedFilesAgain) {
  LoaderMachine m;
  m.writeFile("color.lib", Library(Sorted()));
  // Has another cell value than the library's ZEBRA, so the result shows which of the two was
  // read.
  m.writeFile("zebra.sqz", Marked(0x2F7A));
  setLibrary(" COLOR.LIB");
  setLibrary("");
  EXPECT_FALSE(libraryActive());
  EXPECT_TRUE(displayByName("ZEBRA"));
  EXPECT_EQ(m.cell(0, 3, 3), 0x2F7A);
}

TEST(Library, ImageReadFailsWhenTheFileIsGone) {
  LoaderMachine m;
  m.writeFile("color.lib", Library(Sorted()));
  setLibrary(" COLOR.LIB");
  // The directory was read when the library was set, so the name is still found. Reading the image
  // needs the file again, and the message therefore names the library, not the screen.
  std::filesystem::remove(std::filesystem::path(m.dir.path()) / "color.lib");
  m.fillPage(0, 0x0720);
  EXPECT_FALSE(displayByName("ZEBRA"));
  EXPECT_EQ(m.text(1, 1, 19), "COLOR.LIB Not found");
  EXPECT_EQ(m.cell(0, 3, 3), 0x0720);
}

TEST(Library, ListLibraryClearsTheLineAndNamesIt) {
  LoaderMachine m;
  m.fillPage(0, 0x0758);
  // moveCursor() counts from 1: writing starts at column 3 of row 4, so two X remain in front, and
  // 18 characters and 60 blanks fill the line.
  moveCursor(4, 3);
  listLibrary();
  EXPECT_EQ(m.text(4), "XX" + std::string("No active library.") + std::string(60, ' '));
  EXPECT_EQ(m.cursor().row, 3);  // no line end

  m.writeFile("color.lib", Library(Sorted()));
  setLibrary(" COLOR.LIB");
  moveCursor(4, 1);
  listLibrary();
  EXPECT_EQ(m.text(4, 1, 27), "COLOR.LIB with 3 screens   ");
  resetLibrary();
  EXPECT_FALSE(libraryActive());
  EXPECT_EQ(library().name, "");
}

}  // namespace
}  // namespace mirtax::testing
