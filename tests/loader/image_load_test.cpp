// Images by name from squeezed screen files, from PC memory, show last and
// the location report.
#include <gtest/gtest.h>

#include "loader/result_area.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax::testing {
namespace {

// Exercises the ways a screen image reaches a text page: by file name, from PC memory, into a
// hidden page, and again from the buffer. A load by name fills the shared image buffer, and the
// tests then read page cells, result bytes or the buffer itself. Each test builds its own
// LoaderMachine first, because that constructor installs the state the loader calls work on. Page
// rows and columns count from 1 here, cursor rows from 0.
const std::vector<uint8_t> kWindow = Image(5, 10, 5, 11, {0x1E41, 0x1E42});

TEST(ImageLoad, DisplayByNameReadsTheSqueezedFileWithoutItsExtension) {
  LoaderMachine m;
  m.writeFile("menu.sqz", kWindow);
  // The given extension is dropped and ".sqz" put in its place, while the rest of the name keeps
  // its case.
  EXPECT_TRUE(displayByName("MENU.XYZ"));
  EXPECT_EQ(currentFileName(), "MENU.sqz");
  EXPECT_EQ(m.cell(0, 5, 10), 0x1E41);
  EXPECT_EQ(m.cell(0, 5, 11), 0x1E42);
}

TEST(ImageLoad, MissingFileIsReportedAndNothingDrawn) {
  LoaderMachine m;
  m.fillPage(0, 0x0720);
  m.loadBuffer(kWindow);
  EXPECT_FALSE(displayByName("GONE"));
  EXPECT_EQ(m.text(1, 1, 18), "GONE.sqz Not found");
  // Cursor row 1 is the second screen line, so this message ends with a line end.
  EXPECT_EQ(m.cursor().row, 1);
  EXPECT_EQ(m.cell(0, 5, 10), 0x0720);
}

TEST(ImageLoad, FillPageUsesUpperCaseExtensionAndKeepsTheMenuRectangle) {
  LoaderMachine m;
  // Flag 1 marks a menu rectangle after the cells: 0x0201 and 0x0403 are stored low byte first,
  // giving 1, 2, 3, 4. The page file brings 9, 9, 9, 9, so a top of 1 at the end shows that the
  // first rectangle was kept.
  m.loadBuffer(Image(3, 3, 3, 3, {0x1E41, 0x0201, 0x0403}, 0, 1));
  drawImage(0);
  m.writeFile("PAGE.SQZ", Image(6, 1, 6, 1, {0x1F5A, 0x0909, 0x0909}, 0x02, 1));
  fillPageFromFile(2, "PAGE");
  EXPECT_EQ(currentFileName(), "PAGE.SQZ");
  EXPECT_EQ(m.cell(2, 6, 1), 0x1F5A);
  EXPECT_EQ(pageSettings(2).top, 6);
  EXPECT_EQ(pageSettings(2).colour, 0x02);
  EXPECT_TRUE(menuDescription().present);
  EXPECT_EQ(menuDescription().top, 1);
}

TEST(ImageLoad, FileShorterThanTheBufferKeepsOlderBytes) {
  LoaderMachine m;
  imageBuffer().fill(0xAB);
  std::vector<uint8_t> image = kWindow;
  m.writeFile("short.sqz", image);
  EXPECT_TRUE(displayByName("SHORT"));
  // The image is 12 header bytes plus two cells, 16 in all, so index 16 is the first byte the file
  // does not reach.
  EXPECT_EQ(imageBuffer()[image.size()], 0xAB);
}

TEST(ImageLoad, FileLongerThan31RecordsIsCut) {
  LoaderMachine m;
  std::vector<uint8_t> image = kWindow;
  image.resize(4000, 0x77);
  m.writeFile("long.sqz", image);
  imageBuffer().fill(0);
  EXPECT_TRUE(displayByName("LONG"));
  // 31 records of 128 bytes are 3968, so index 3967 is the last byte read.
  EXPECT_EQ(imageBuffer()[3967], 0x77);
  EXPECT_EQ(imageBuffer()[3968], 0x00);
}

TEST(ImageLoad, LocationReportGivesZeroBasedWindow) {
  LoaderMachine m;
  m.writeFile("where.sqz", Image(2, 1, 25, 80, {0xFF80, 0x0741}));
  setResultByte(0, 0x55);
  reportLocation("WHERE");
  EXPECT_EQ(resultByte(0), 0);
  EXPECT_EQ(resultByte(1), 8);
  std::string digits;
  for (int i = 2; i < 10; ++i) digits += char(resultByte(i));
  // Top, left, bottom and right, each less 1 and in two digits: 2, 1, 25, 80 become 01, 00, 24,
  // 79.
  EXPECT_EQ(digits, "01002479");
  EXPECT_EQ(m.cell(0, 2, 1) & 0xFF, 0x20);  // not drawn
}

TEST(ImageLoad, DisplayFromMemoryChecksTheSignature) {
  LoaderMachine m;
  m.fillPage(0, 0x0720);
  std::vector<uint8_t> image = kWindow;
  m.memory().write(0x7000, 0x0010, image.data(), image.size());
  setResultByte(0, 0x31);
  EXPECT_TRUE(displayFromMemory(0x7000, 0x0010));
  EXPECT_EQ(m.cell(0, 5, 10), 0x1E41);

  m.fillPage(0, 0x0720);
  // Only the first signature byte in PC memory changes; the rest of the image stays valid.
  m.memory().setByte(0x7000, 0x0010, 0x00);
  EXPECT_FALSE(displayFromMemory(0x7000, 0x0010));
  EXPECT_EQ(resultByte(0), 0);
  EXPECT_EQ(m.text(1, 1, 49), "Address does not point to a valid LUMENIX screen.");
  EXPECT_EQ(m.cursor().row, 0);  // no line end
  EXPECT_EQ(m.cell(0, 5, 10), 0x0720);
}

TEST(ImageLoad, ShowLastDrawsTheBufferAgain) {
  LoaderMachine m;
  m.writeFile("menu.sqz", kWindow);
  ASSERT_TRUE(displayByName("MENU"));
  // Wiping the page leaves the buffer as the source of the cell checked below.
  m.fillPage(0, 0x0720);
  EXPECT_TRUE(showLast());
  EXPECT_EQ(m.cell(0, 5, 11), 0x1E42);
}

}  // namespace
}  // namespace mirtax::testing
