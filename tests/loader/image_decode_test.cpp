// Decoding images onto pages: runs, literal blocks, windows and full-screen
// images with both shifts, compared cell by cell with the whole page.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "loader/console.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax::testing {
namespace {

// Draws images held in the image buffer and compares the resulting page with a model built in the
// test. Typically a test fills the page with the background cell, loads the bytes, calls
// drawImage, puts the expected cells into a Page and compares all 25 lines, so stray writes show
// as well as missing ones. Other checks cover what a header changes besides cells: page settings,
// mode control, palette, cursor and menu description. The shift in the switches is read while
// drawing, so it is set before drawImage.
constexpr uint16_t kBackground = 0x4F2E;  // '.' on red, not produced by any image here

using pc::layout::textCells;
using pc::layout::textColumns;
using Page = std::array<uint16_t, textCells>;

// Index 0 is row 1, column 1, and index 80 is row 2, column 1, the same order that put() uses.
Page readPage(LoaderMachine& m, int page) {
  Page cells{};
  for (int i = 0; i < textCells; ++i)
    cells[size_t(i)] = m.cell(page, i / textColumns + 1, i % textColumns + 1);
  return cells;
}

Page backgroundPage() {
  Page cells{};
  cells.fill(kBackground);
  return cells;
}

// Row and column count from 1 and are not checked; row 0 would index outside the array.
void put(Page& cells, int row, int column, uint16_t value) {
  cells[size_t((row - 1) * textColumns + column - 1)] = value;
}

// The 20-byte windowed image of row 5, columns 10-14.
const std::vector<uint8_t> kSmallWindow{0x53, 0x03, 0x05, 0x0A, 0x05, 0x0E, 0x00, 0x00, 0x29, 0x00,
                                        0x00, 0x00, 0x03, 0xFF, 0x20, 0x1F, 0x41, 0x1E, 0x42, 0x1E};

class ShiftTest : public ::testing::TestWithParam<int> {};

TEST_P(ShiftTest, WindowedImageLandsOnItsRowOrOneAbove) {
  LoaderMachine m;
  int shift = GetParam();
  switches().shift = uint8_t(shift);
  m.fillPage(0, kBackground);
  m.loadBuffer(kSmallWindow);
  drawImage(0);

  Page expected = backgroundPage();
  // With shift 1 the window of row 5 lands on row 4.
  int line = 5 - shift;
  for (int c = 10; c <= 12; ++c) put(expected, line, c, 0x1F20);
  put(expected, line, 13, 0x1E41);
  put(expected, line, 14, 0x1E42);
  EXPECT_EQ(readPage(m, 0), expected);
  PageSettings s = pageSettings(0);
  // The settings keep the rows of the header: top and bottom stay 5 even when the drawing moved up
  // a line.
  EXPECT_EQ(s.top, 5);
  EXPECT_EQ(s.left, 10);
  EXPECT_EQ(s.bottom, 5);
  EXPECT_EQ(s.right, 14);
}

TEST_P(ShiftTest, FullScreenImageFillsTwentyFourLinesWhateverItsTopRow) {
  LoaderMachine m(pc::Adapter::cga);
  int shift = GetParam();
  switches().shift = uint8_t(shift);
  m.fillPage(0, kBackground);
  // Rows 5-28 in the header: still 24 x 80, so full-screen. One run per
  // line, a different character on each.
  std::vector<uint16_t> words;
  // A word with FFh in its high byte is a run: the low byte is the count, here 50h for 80 cells,
  // and the next word is the cell to repeat.
  for (int line = 0; line < 24; ++line) {
    words.push_back(0xFF50);
    words.push_back(uint16_t(0x1700 | ('a' + line)));
  }
  std::vector<uint8_t> bytes = Image(5, 1, 28, 80, {}, /*colour=*/0x09, 0, /*modeControl=*/0x09);
  // Words stand in the image low byte first.
  for (uint16_t w : words) {
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
  }
  m.loadBuffer(bytes);
  drawImage(0);

  // Zeros do as a start because all 25 lines are set below: 24 from the image and the free one.
  Page expected{};
  // Unshifted, the image takes rows 2-25 and row 1 is free; shifted, it takes rows 1-24 and row 25
  // is free.
  int first = shift == 0 ? 2 : 1;
  for (int line = 0; line < 24; ++line)
    for (int c = 1; c <= 80; ++c) put(expected, first + line, c, uint16_t(0x1700 | ('a' + line)));
  int freeLine = shift == 0 ? 1 : 25;
  // On the colour graphics adapter: colour 9 as background, bit 7 set.
  for (int c = 1; c <= 80; ++c) put(expected, freeLine, c, 0x9020);
  EXPECT_EQ(readPage(m, 0), expected);
  EXPECT_EQ(switches().modeControl, 0x09);
  // Only the low five bits of the palette byte are compared with the header's colour.
  EXPECT_EQ(m.memory().byte(pc::layout::biosData, pc::layout::bda::palette) & 0x1F, 0x09);
  EXPECT_EQ(m.cursor().row, 0);
  EXPECT_EQ(m.cursor().column, 0);
  // The console background is 0 afterwards, although the free line was drawn on colour 9.
  EXPECT_EQ(consoleAttribute() >> 4, 0);
}

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftTest, ::testing::Values(0, 1));

TEST(ImageDecode, LiteralBlockCarriesCellsWithAttributesZeroAndFF) {
  LoaderMachine m;
  m.fillPage(0, kBackground);
  // A zero high byte opens a literal block of 2 cells. Inside it words are taken as they are, so
  // 0041h is not another block and FF42h is not a run.
  m.loadBuffer(Image(3, 40, 3, 41, {0x0002, 0x0041, 0xFF42}));
  drawImage(0);
  Page expected = backgroundPage();
  put(expected, 3, 40, 0x0041);
  put(expected, 3, 41, 0xFF42);
  EXPECT_EQ(readPage(m, 0), expected);
}

TEST(ImageDecode, CountZeroElementsWriteNothingButAdvance) {
  LoaderMachine m;
  m.fillPage(0, kBackground);
  // Run of 0, literal block of 0, then two single cells.
  m.loadBuffer(Image(10, 1, 10, 2, {0xFF00, 0x1F58, 0x0000, 0x1E41, 0x1E42}));
  // The word 1F58h belongs to the empty run and is consumed with it; taken as a cell, it would
  // land in column 1 and push the others right.
  drawImage(0);
  Page expected = backgroundPage();
  put(expected, 10, 1, 0x1E41);
  put(expected, 10, 2, 0x1E42);
  EXPECT_EQ(readPage(m, 0), expected);
}

TEST(ImageDecode, EachWindowRowStartsAtTheLeftColumn) {
  LoaderMachine m;
  m.fillPage(0, kBackground);
  // The stream has no row marks. After the run fills columns 20-22 of row 7, the window's width of
  // 3 sends the next cell to column 20 of row 8.
  m.loadBuffer(Image(7, 20, 8, 22, {0xFF03, 0x1F31, 0x0003, 0x1E32, 0x1E33, 0x1E34}));
  drawImage(0);
  Page expected = backgroundPage();
  for (int c = 20; c <= 22; ++c) put(expected, 7, c, 0x1F31);
  put(expected, 8, 20, 0x1E32);
  put(expected, 8, 21, 0x1E33);
  put(expected, 8, 22, 0x1E34);
  EXPECT_EQ(readPage(m, 0), expected);
}

TEST(ImageDecode, TwentyFiveLineWindowIsNotFullScreen) {
  LoaderMachine m(pc::Adapter::cga);
  m.fillPage(0, kBackground);
  uint8_t paletteBefore = m.memory().byte(pc::layout::biosData, pc::layout::bda::palette);
  std::vector<uint16_t> words;
  for (int line = 0; line < 25; ++line) {
    words.push_back(0xFF50);
    words.push_back(0x3041);
  }
  // The header asks for colour 0Ch and mode control 09h, which a full-screen image would put into
  // effect; the last checks show that neither is.
  std::vector<uint8_t> bytes = Image(1, 1, 25, 80, {}, 0x0C, 0, 0x09);
  for (uint16_t w : words) {
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
  }
  m.loadBuffer(bytes);
  switches().shift = 1;  // row 1 moves off the page; rows 2-25 land on 1-24
  drawImage(0);
  Page expected{};
  for (int line = 1; line <= 24; ++line)
    for (int c = 1; c <= 80; ++c) put(expected, line, c, 0x3041);
  // No image row lands on row 25 once shifted, and a window has no free line to blank, so the
  // background stays.
  for (int c = 1; c <= 80; ++c) put(expected, 25, c, kBackground);
  EXPECT_EQ(readPage(m, 0), expected);
  EXPECT_EQ(m.memory().byte(pc::layout::biosData, pc::layout::bda::palette), paletteBefore);
  EXPECT_EQ(switches().modeControl, 0x29);
}

TEST(ImageDecode, FreeLineOnEnhancedAndMonochromeAdaptersIsPlainBlanks) {
  for (pc::Adapter adapter : {pc::Adapter::ega, pc::Adapter::mono}) {
    LoaderMachine m(adapter);
    m.fillPage(0, kBackground);
    m.loadBuffer(Image(2, 1, 25, 80, {0xFF80, 0x1741}, 0x0E));
    drawImage(0);
    // The header's colour 0Eh leaves no trace on these adapters: the free line is blanks in 07h.
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(m.cell(0, 1, c), 0x0720) << "column " << c;
    EXPECT_EQ(m.cell(0, 2, 1), 0x1741);
  }
}

TEST(ImageDecode, BadSignatureDrawsNothingAndKeepsSettingsAndMenu) {
  LoaderMachine m;
  m.fillPage(0, kBackground);
  // This valid image sets up the state that the bad one must leave alone. Its last two words are
  // the menu rectangle, which flag 1 announces.
  m.loadBuffer(Image(1, 1, 1, 2, {0x1E41, 0x1E42, 0x0101, 0x0202}, 0, /*flags=*/1));
  drawImage(0);
  MenuDescription menu = menuDescription();
  ASSERT_TRUE(menu.present);

  // The header differs from the first in place and flag, so anything taken from it would show: a
  // cell at row 9, a top of 9, or a menu no longer present.
  std::vector<uint8_t> bad = Image(9, 9, 9, 9, {0x1F43}, 0, 0);
  bad[0] = 0x54;
  m.loadBuffer(bad);
  // The message names the current file, so the name is set before drawing.
  currentFileName().assign("OLD.sqz");
  m.fillPage(0, kBackground);
  drawImage(0);
  EXPECT_EQ(m.text(1, 1, 43), "OLD.sqz is not a valid LUMENIX image file!.");
  EXPECT_EQ(m.cursor().row, 1);  // the line end follows
  EXPECT_EQ(m.cell(0, 9, 9), kBackground);
  EXPECT_EQ(pageSettings(0).top, 1);
  EXPECT_TRUE(menuDescription().present);
  EXPECT_EQ(menuDescription().bottom, menu.bottom);
}

TEST(ImageDecode, MenuRectangleFollowsTheStreamOnPageZeroOnly) {
  LoaderMachine m;
  m.loadBuffer(
      Image(4, 5, 4, 6, {0x1E41, 0xFF01, 0x1E42, 0x0504, 0x0706}, 0, /*flags=*/1, 0x29, 0x70));
  // The rectangle is read where the window's 2 cells are complete, not at a fixed offset: here a
  // single cell and a run of 1 come first. The words 0504h and 0706h, low byte first, give top 4,
  // left 5, bottom 6 and right 7.
  drawImage(0);
  MenuDescription menu = menuDescription();
  EXPECT_TRUE(menu.present);
  EXPECT_EQ(menu.barAttribute, 0x70);
  EXPECT_EQ(menu.top, 4);
  EXPECT_EQ(menu.left, 5);
  EXPECT_EQ(menu.bottom, 6);
  EXPECT_EQ(menu.right, 7);

  m.loadBuffer(Image(4, 5, 4, 6, {0x1E41, 0x1E42, 0x0A09, 0x0C0B}, 0, 1, 0x29, 0x30));
  // Drawn on another page, the image still hands over its bar attribute, but not its rectangle of
  // 9, 10, 11 and 12.
  drawImage(2);
  EXPECT_EQ(menuDescription().barAttribute, 0x30);
  EXPECT_EQ(menuDescription().top, 4);  // the rectangle stays that of page 0
  EXPECT_EQ(m.cell(2, 4, 5), 0x1E41);
}

// States where a page has to start for an adapter and a video mode.
struct PagePlace {
  pc::Adapter adapter;
  uint8_t mode;
  int page;
  pc::FarPtr start;
};

class PageSlotTest : public ::testing::TestWithParam<PagePlace> {};

TEST_P(PageSlotTest, ImageGoesToThePageSlotAndItsSettings) {
  PagePlace place = GetParam();
  LoaderMachine m(place.adapter);
  m.setVideoMode(place.mode);
  m.install();
  EXPECT_EQ(pageAddress(place.page), place.start);
  m.loadBuffer(Image(1, 1, 1, 1, {0x1E41}, 0x05, 0, 0x09));
  drawImage(place.page);
  // Memory is read at the address given in the table, independent of how the page is looked up.
  EXPECT_EQ(m.memory().word(place.start.segment, place.start.offset), 0x1E41);
  EXPECT_EQ(pageSettings(place.page).colour, 0x05);
  EXPECT_EQ(pageSettings(place.page).modeControl, 0x09);
  // Page 0 is left out when it is the target itself; otherwise its mode control must still be 29h.
  if (place.page != 0) {
    EXPECT_EQ(pageSettings(0).modeControl, 0x29);
  }
}

// Pages lie 1000h bytes apart. In monochrome only page 0 is in video memory, so the buffers begin
// with page 1 and page 3 is at 2000h.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageSlotTest,
    ::testing::Values(PagePlace{pc::Adapter::cga, 3, 0, {0xB800, 0x0000}},
                      PagePlace{pc::Adapter::cga, 3, 1, {0xB800, 0x1000}},
                      PagePlace{pc::Adapter::ega, 3, 3, {0xB800, 0x3000}},
                      PagePlace{pc::Adapter::mono, 7, 0, {0xB000, 0x0000}},
                      PagePlace{pc::Adapter::mono, 7, 1, {kMonoBuffers, 0x0000}},
                      PagePlace{pc::Adapter::mono, 7, 2, {kMonoBuffers, 0x1000}},
                      // An enhanced adapter on a monochrome monitor uses the buffers too.
                      PagePlace{pc::Adapter::ega, 7, 3, {kMonoBuffers, 0x2000}}));

TEST(ImageDecode, DrawingWithRetraceWaitGivesTheSameCells) {
  LoaderMachine m(pc::Adapter::cga);
  // Without the wait switched on, this test would not reach the path it is for.
  ASSERT_TRUE(switches().retraceWait);
  m.fillPage(0, kBackground);
  m.loadBuffer(kSmallWindow);
  drawImage(0);
  EXPECT_EQ(m.cell(0, 5, 12), 0x1F20);
  EXPECT_EQ(m.cell(0, 5, 14), 0x1E42);
  // Column 15 is just right of the window and must be untouched.
  EXPECT_EQ(m.cell(0, 5, 15), kBackground);
}

}  // namespace
}  // namespace mirtax::testing
