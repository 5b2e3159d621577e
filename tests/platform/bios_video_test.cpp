/*
 * Drives the video service at interrupt 10h through registers and compares the results with screen
 * memory, the BIOS data area and the returned registers. A screen cell is a word with the
 * attribute in the high byte and the character in the low byte, so 0720h is a space in attribute
 * 07h. Each test boots its own machine, and no state passes from one to the next. Parameterised
 * suites repeat one check over adapters, scroll windows and modes; the last one fires random calls
 * and then compares all of memory with a snapshot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/platform/bios_test_machine.h"

namespace pc::testing {
namespace {

namespace bda = layout::bda;

// The adapter has to be in the settings before BiosMachine is built, since the machine boots from
// them.
Settings withAdapter(Adapter a) {
  Settings s;
  s.adapter = a;
  return s;
}

struct BootCase {
  Adapter adapter;
  uint8_t mode;
  uint16_t segment;
  uint16_t shape;
  uint16_t videoBits;  // equipment word bits 4-5
};

class BiosBootTest : public ::testing::TestWithParam<BootCase> {};

TEST_P(BiosBootTest, DataAreaAndScreenFollowTheAdapter) {
  const BootCase& c = GetParam();
  BiosMachine m(withAdapter(c.adapter));
  EXPECT_EQ(m.bda(bda::videoMode), c.mode);
  EXPECT_EQ(m.machine.textSegment(), c.segment);
  EXPECT_EQ(m.bdaWord(bda::columns), 80);
  EXPECT_EQ(m.bdaWord(bda::cursorShape), c.shape);
  EXPECT_EQ(m.bda(bda::modeControl), 0x29);
  EXPECT_EQ(m.bdaWord(bda::equipment) & 0x30, c.videoBits);
  // The key ring spans offsets 1Eh up to but not including 3Eh, which is 16 words. Head equal to
  // tail means it starts empty.
  EXPECT_EQ(m.bdaWord(bda::keyBufferStart), 0x1E);
  EXPECT_EQ(m.bdaWord(bda::keyBufferEnd), 0x3E);
  EXPECT_EQ(m.bdaWord(bda::keyHead), 0x1E);
  EXPECT_EQ(m.bdaWord(bda::keyTail), 0x1E);
  // This byte holds the number of rows less one, so 24 stands for 25 lines.
  EXPECT_EQ(m.bda(bda::rows), 24);
  EXPECT_NE(m.bda(bda::charHeight), 0);
  EXPECT_EQ(m.cell(0, 0), 0x0720);
  EXPECT_EQ(m.cell(24, 79), 0x0720);
  for (uint8_t v : {0x10, 0x16, 0x17}) {
    EXPECT_EQ(m.machine.vector(v), Bios::entry(v)) << int(v);
    EXPECT_EQ(Bios::entry(v).segment, layout::biosRom);
    EXPECT_TRUE(m.machine.isHandler(Bios::entry(v)));
  }
  Regs r = m.video(0x0F00);
  EXPECT_EQ(r.al(), c.mode);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_EQ(r.bh(), 0);
}

INSTANTIATE_TEST_SUITE_P(Adapters, BiosBootTest,
                         ::testing::Values(BootCase{Adapter::ega, 3, 0xB800, 0x0607, 0x20},
                                           BootCase{Adapter::cga, 3, 0xB800, 0x0607, 0x20},
                                           BootCase{Adapter::mono, 7, 0xB000, 0x0B0C, 0x30}));

TEST(BiosVideo, TeletypeHandlesCarriageReturnLineFeedAndBackspace) {
  BiosMachine m;
  // The carriage return only moves the cursor to column 0, so x replaces A while B and C stay.
  m.teletype("ABC\rx");
  EXPECT_EQ(m.rowText(0).substr(0, 4), "xBC ");
  EXPECT_EQ(m.cursor().column, 1);
  m.teletype("\n");
  EXPECT_EQ(m.cursor().row, 1);
  EXPECT_EQ(m.cursor().column, 1);  // a line feed keeps the column
  // The cursor is already at column 0 when the two backspaces arrive, so neither may move it.
  m.teletype("\r\b\b");
  EXPECT_EQ(m.cursor().row, 1);  // no wrap back to the row above
  EXPECT_EQ(m.cursor().column, 0);
  m.teletype("12\b");
  EXPECT_EQ(m.cursor().column, 1);
  EXPECT_EQ(m.rowText(1).substr(0, 2), "12");  // backspace does not erase
}

TEST(BiosVideo, TeletypeBellSoundsAndWritesNothing) {
  BiosMachine m;
  m.setCursor(3, 4);
  m.teletype("\a");
  // This must be an ASSERT, because the next lines index the first tone.
  ASSERT_EQ(m.machine.tones().size(), 1u);
  EXPECT_EQ(m.machine.tones()[0].frequency, Bios::bellFrequency);
  EXPECT_EQ(m.machine.tones()[0].ms, Bios::bellMs);
  EXPECT_EQ(m.cell(3, 4), 0x0720);
  EXPECT_EQ(m.cursor().row, 3);
  EXPECT_EQ(m.cursor().column, 4);
}

TEST(BiosVideo, TeletypeKeepsTheCellAttributeAndWrapsAtTheLastColumn) {
  BiosMachine m;
  // The character byte is 00h and the attribute 1Eh; writing Z (5Ah) must change only the low
  // byte, giving 1E5Ah.
  m.setCell(5, 79, 0x1E00);
  m.setCursor(5, 79);
  m.teletype("Z");
  EXPECT_EQ(m.cell(5, 79), 0x1E5A);
  EXPECT_EQ(m.cursor().row, 6);
  EXPECT_EQ(m.cursor().column, 0);
}

TEST(BiosVideo, LineFeedAtTheBottomScrollsInTheAttributeAtTheCursor) {
  BiosMachine m;
  // Each row gets its own letter in column 0, so a scroll shows up as a shift: row 1 holds b (62h)
  // and row 24 holds y (79h).
  for (uint8_t row = 0; row < 25; ++row) m.setCell(row, 0, uint16_t(0x0700 | ('a' + row)));
  m.setCell(24, 6, 0x4F20);  // the console sets the cursor cell's attribute first
  m.setCursor(24, 6);
  m.teletype("\n");
  EXPECT_EQ(m.cell(0, 0), 0x0762);   // old row 1
  EXPECT_EQ(m.cell(23, 0), 0x0779);  // old row 24
  for (uint8_t col : {0, 6, 79}) EXPECT_EQ(m.cell(24, col), 0x4F20) << int(col);
  EXPECT_EQ(m.cursor().row, 24);
  EXPECT_EQ(m.cursor().column, 6);
}

TEST(BiosVideo, WrapAtTheBottomRightScrollsAndLandsAtTheStartOfTheNewLine) {
  BiosMachine m;
  // Q in the last column sends the cursor to column 0 of a row below the screen, which forces a
  // scroll. The old cell there moves up to row 23 whole, and its attribute 2Ah fills the new line.
  m.setCell(24, 0, 0x2A41);
  m.setCursor(24, 79);
  m.teletype("Q");
  EXPECT_EQ(m.cell(23, 79) & 0xFF, 'Q');
  EXPECT_EQ(m.cell(23, 0), 0x2A41);
  // The new bottom line takes the attribute of the cell where the cursor lands.
  EXPECT_EQ(m.cell(24, 0), 0x2A20);
  EXPECT_EQ(m.cell(24, 79), 0x2A20);
  EXPECT_EQ(m.cursor().row, 24);
  EXPECT_EQ(m.cursor().column, 0);
}

TEST(BiosVideo, WriteCharAndAttributeRepeatsAcrossRowsWithoutMovingTheCursor) {
  BiosMachine m;
  m.setCursor(0, 78);
  // Q (51h) in attribute 1Fh, five times from column 78: two cells fit on row 0 and three go on to
  // row 1.
  m.video(0x0951, 0x001F, 5);
  for (auto [row, col] : {std::pair{0, 78}, {0, 79}, {1, 0}, {1, 1}, {1, 2}})
    EXPECT_EQ(m.cell(uint8_t(row), uint8_t(col)), 0x1F51) << row << "," << col;
  EXPECT_EQ(m.cell(1, 3), 0x0720);
  EXPECT_EQ(m.cell(0, 77), 0x0720);
  EXPECT_EQ(m.cursor().row, 0);
  EXPECT_EQ(m.cursor().column, 78);

  m.setCell(2, 0, 0x3400);
  m.setCursor(2, 0);
  // Function 0Ah must ignore the attribute 1Fh in BL: the first cell keeps its 34h and the second
  // its 07h.
  m.video(0x0A2A, 0x001F, 2);  // character only
  EXPECT_EQ(m.cell(2, 0), 0x342A);
  EXPECT_EQ(m.cell(2, 1), 0x072A);
}

TEST(BiosVideo, WriteCharStopsAtTheEndOfThePage) {
  BiosMachine m;
  // Only two cells are left from column 78 of the last row. A page takes 4096 bytes but its 25
  // rows fill just 4000, so a count that ran on would reach page 1.
  m.setCursor(24, 78);
  m.video(0x0958, 0x0070, 0xFFFF);
  EXPECT_EQ(m.cell(24, 78), 0x7058);
  EXPECT_EQ(m.cell(24, 79), 0x7058);
  EXPECT_EQ(m.cell(0, 0, 1), 0x0720);  // page 1 untouched
  EXPECT_EQ(m.cell(0, 0), 0x0720);     // no wrap to the top
}

// Window rows 2-5, columns 10-20; every cell holds its row's letter. For each
// window row: the row whose letters it holds afterwards, or -1 for blank.
struct ScrollCase {
  // 06h moves the window's lines up and 07h moves them down.
  uint8_t function;
  // Zero blanks the whole window, and so does a count of four or more, the window's height.
  uint8_t lines;
  std::vector<int> sources;
};

class BiosScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(BiosScrollTest, MovesTheWindowAndBlanksWithTheGivenAttribute) {
  const ScrollCase& c = GetParam();
  BiosMachine m;
  for (uint8_t row = 0; row < 25; ++row)
    for (uint8_t col = 0; col < 80; ++col) m.setCell(row, col, uint16_t(0x0700 | ('A' + row)));
  // CX is the upper left corner (row 2, column 10), DX the lower right (row 5, column 20), and BH
  // the attribute 30h for blanked lines.
  m.video(uint16_t((c.function << 8) | c.lines), 0x3000, 0x020A, 0x0514);
  for (uint8_t row = 2; row <= 5; ++row) {
    // The list starts at window row 2, hence the offset. For one line up, row 2 looks up 3 and
    // expects D, 0744h.
    int source = c.sources[row - 2];
    uint16_t expected = source < 0 ? 0x3020 : uint16_t(0x0700 | ('A' + source));
    for (uint8_t col = 10; col <= 20; ++col)
      ASSERT_EQ(m.cell(row, col), expected) << "row " << int(row) << " col " << int(col);
    // The cells just outside the window on every side must keep their own row's letter.
    EXPECT_EQ(m.cell(row, 9), 0x0700 | ('A' + row));
    EXPECT_EQ(m.cell(row, 21), 0x0700 | ('A' + row));
  }
  EXPECT_EQ(m.cell(1, 15), 0x0700 | 'B');
  EXPECT_EQ(m.cell(6, 15), 0x0700 | 'G');
}

// Down by three lines leaves only old row 2, now in row 5, so its list is -1, -1, -1, 2. The count
// of 200 checks that a number far beyond the window blanks it and moves nothing from outside.
INSTANTIATE_TEST_SUITE_P(
    Windows, BiosScrollTest,
    ::testing::Values(ScrollCase{0x06, 1, {3, 4, 5, -1}}, ScrollCase{0x06, 2, {4, 5, -1, -1}},
                      ScrollCase{0x06, 0, {-1, -1, -1, -1}}, ScrollCase{0x06, 4, {-1, -1, -1, -1}},
                      ScrollCase{0x06, 200, {-1, -1, -1, -1}}, ScrollCase{0x07, 1, {-1, 2, 3, 4}},
                      ScrollCase{0x07, 3, {-1, -1, -1, 2}}, ScrollCase{0x07, 0, {-1, -1, -1, -1}}));

TEST(BiosVideo, ScrollClipsToTheScreenAndUsesTheActivePage) {
  BiosMachine m;
  // The scroll call carries no page number, so page 1 has to be made active first.
  m.video(0x0501);
  m.video(0x0600, 0x1700, 0x1700, 0xFFFF);  // rows 23 to "255", columns 0 to "255"
  EXPECT_EQ(m.cell(23, 0, 1), 0x1720);
  EXPECT_EQ(m.cell(24, 79, 1), 0x1720);
  EXPECT_EQ(m.cell(22, 79, 1), 0x0720);
  EXPECT_EQ(m.cell(0, 0, 2), 0x0720);   // nothing spills past the page
  EXPECT_EQ(m.cell(23, 0, 0), 0x0720);  // page 0 untouched
}

TEST(BiosVideo, EachPageKeepsItsCursor) {
  BiosMachine m;
  m.setCursor(1, 2, 0);
  m.setCursor(10, 20, 3);
  Regs r0 = m.video(0x0300, 0x0000);
  Regs r3 = m.video(0x0300, 0x0300);
  // DH is the row and DL the column: row 10, column 20 reads back as 0A14h.
  EXPECT_EQ(r0.dx, 0x0102);
  EXPECT_EQ(r3.dx, 0x0A14);
  EXPECT_EQ(r0.cx, 0x0607);

  m.video(0x0103, 0, 0x2020);
  EXPECT_EQ(m.video(0x0300).cx, 0x2020);
  EXPECT_EQ(m.bdaWord(bda::cursorShape), 0x2020);

  // Teletype goes to the active page at that page's cursor.
  m.video(0x0503);
  EXPECT_EQ(m.bda(bda::activePage), 3);
  // The start is a byte offset: page 3 times 1000h bytes.
  EXPECT_EQ(m.bdaWord(bda::pageStart), 0x3000);
  EXPECT_EQ(m.video(0x0F00).bh(), 3);
  EXPECT_EQ(m.machine.bios().activePageAddress(), (FarPtr{0xB800, 0x3000}));
  m.teletype("P");
  EXPECT_EQ(m.cell(10, 20, 3) & 0xFF, 'P');
  EXPECT_EQ(m.cell(1, 2, 0), 0x0720);
  // P moved page 3's cursor from column 20 to 21 (15h), while page 0's cursor stays where it was
  // set.
  EXPECT_EQ(m.video(0x0300, 0x0300).dx, 0x0A15);
  EXPECT_EQ(m.video(0x0300, 0x0000).dx, 0x0102);

  // Read at the cursor of the page in BH.
  m.setCell(1, 2, 0x5C41, 0);
  EXPECT_EQ(m.video(0x0800, 0x0000).ax, 0x5C41);
  m.setCursor(10, 20, 3);
  EXPECT_EQ(m.video(0x0800, 0x0300).ax, 0x0750);
}

TEST(BiosVideo, PagesBeyondTheAdapterAreRefused) {
  BiosMachine m(withAdapter(Adapter::cga));  // 16 KiB: four 80-column pages
  // Page 4 would start at 4 x 4096 = 16384, the first byte past the adapter's memory. The call
  // must leave page 0 active.
  m.video(0x0504);
  EXPECT_EQ(m.bda(bda::activePage), 0);
  m.video(0x0503);
  EXPECT_EQ(m.bda(bda::activePage), 3);
}

TEST(BiosVideo, MonoModeWritesAtB000) {
  BiosMachine m;
  // A value other than a blank is planted so that the clearing by the mode set can be seen.
  m.machine.memory().setWord(0xB000, 0, 0x1234);
  m.video(0x0007);
  EXPECT_EQ(m.machine.textSegment(), 0xB000);
  EXPECT_EQ(m.machine.memory().word(0xB000, 0), 0x0720);  // cleared
  EXPECT_EQ(m.bdaWord(bda::cursorShape), 0x0B0C);
  EXPECT_EQ(m.bdaWord(bda::crtcPort), 0x3B4);
  // The colour cell gets a known value, so a character written to the wrong segment would show.
  m.machine.memory().setWord(0xB800, 0, 0x0720);
  m.teletype("M");
  EXPECT_EQ(m.machine.memory().word(0xB000, 0), 0x074D);
  EXPECT_EQ(m.machine.memory().word(0xB800, 0), 0x0720);
  EXPECT_EQ(m.machine.bios().activePageAddress(), (FarPtr{0xB000, 0}));
  Regs r = m.video(0x0F00);
  EXPECT_EQ(r.al(), 7);
  EXPECT_EQ(r.ah(), 80);
}

TEST(BiosVideo, ModeSetClearsAllPagesUnlessBitSevenIsSet) {
  BiosMachine m;
  // Text, a cell on another page, two cursors, the active page and the cursor shape are all moved
  // off their defaults, so that each reset below can be told from a value that never changed.
  m.teletype("dirty");
  m.setCell(5, 5, 0x1F41, 3);
  m.setCursor(4, 4);
  m.setCursor(7, 7, 2);
  m.video(0x0502);
  m.video(0x0103, 0, 0x2020);

  // 83h is mode 3 with bit 7 set. The recorded mode drops that bit, and the active page and
  // cursors are reset even though the text stays.
  m.video(0x0083);  // keep memory
  EXPECT_EQ(m.rowText(0).substr(0, 5), "dirty");
  EXPECT_EQ(m.cell(5, 5, 3), 0x1F41);
  EXPECT_EQ(m.bda(bda::videoMode), 3);
  EXPECT_EQ(m.bda(bda::activePage), 0);
  EXPECT_EQ(m.video(0x0300, 0x0200).dx, 0);

  // Page 2 is selected again because the mode set above already went back to page 0.
  m.video(0x0502);
  m.video(0x0003);
  EXPECT_EQ(m.rowText(0).substr(0, 5), "     ");
  EXPECT_EQ(m.cell(0, 0), 0x0720);
  EXPECT_EQ(m.cell(5, 5, 3), 0x0720);
  EXPECT_EQ(m.bda(bda::activePage), 0);
  EXPECT_EQ(m.bdaWord(bda::pageStart), 0);
  EXPECT_EQ(m.bdaWord(bda::cursorShape), 0x0607);
  EXPECT_EQ(m.cursor(0).row, 0);
  EXPECT_EQ(m.cursor(0).column, 0);
}

// The values a mode set must leave in the data area. The page size is in bytes: 40 x 25 cells need
// 2000 and get 0800h, 80 x 25 need 4000 and get 1000h, and the graphics modes have 4000h.
struct ModeCase {
  uint8_t mode;
  uint8_t columns;
  uint16_t pageSize;
  uint8_t modeControl;
  uint8_t palette;
};

class BiosModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BiosModeTest, RecordsTheModeInTheDataArea) {
  const ModeCase& c = GetParam();
  BiosMachine m;
  m.video(c.mode);
  Regs r = m.video(0x0F00);
  EXPECT_EQ(r.al(), c.mode);
  EXPECT_EQ(r.ah(), c.columns);
  EXPECT_EQ(m.bdaWord(bda::columns), c.columns);
  EXPECT_EQ(m.bdaWord(bda::pageSize), c.pageSize);
  EXPECT_EQ(m.bda(bda::modeControl), c.modeControl);
  EXPECT_EQ(m.bda(bda::palette), c.palette);
}

// Modes 0 and 1, 2 and 3, and 4 and 5 differ in the mode control byte only by bit 2, which is set
// in 0, 2 and 5. Mode 6 alone has palette 3Fh.
INSTANTIATE_TEST_SUITE_P(
    Modes, BiosModeTest,
    ::testing::Values(ModeCase{0, 40, 0x0800, 0x2C, 0x30}, ModeCase{1, 40, 0x0800, 0x28, 0x30},
                      ModeCase{2, 80, 0x1000, 0x2D, 0x30}, ModeCase{3, 80, 0x1000, 0x29, 0x30},
                      ModeCase{4, 40, 0x4000, 0x2A, 0x30}, ModeCase{5, 40, 0x4000, 0x2E, 0x30},
                      ModeCase{6, 80, 0x4000, 0x1E, 0x3F}, ModeCase{7, 80, 0x1000, 0x29, 0x30}));

TEST(BiosVideo, FortyColumnModeWrapsAtColumnForty) {
  BiosMachine m;
  m.video(0x0001);
  m.setCursor(0, 39);
  m.teletype("ab");
  // The column count must be passed here: row 1 starts at byte 80 in this mode, but at byte 160
  // with the default of 80 columns.
  EXPECT_EQ(m.cell(0, 39, 0, 40) & 0xFF, 'a');
  EXPECT_EQ(m.cell(1, 0, 0, 40) & 0xFF, 'b');
  EXPECT_EQ(m.cursor().row, 1);
  EXPECT_EQ(m.cursor().column, 1);
}

TEST(BiosVideo, GraphicsModesAreOnlyRecorded) {
  BiosMachine m;
  m.video(0x0006);
  EXPECT_EQ(m.machine.memory().word(0xB800, 0), 0);  // graphics memory cleared to black
  m.teletype("x");
  m.video(0x0958, 0x0007, 10);
  m.video(0x0600, 0x0700, 0, 0x184F);
  // Cells written as text from the top left would start at offset 0, so a stray write by the three
  // calls above would show here.
  for (uint16_t off = 0; off < 0x100; ++off) ASSERT_EQ(m.machine.memory().byte(0xB800, off), 0);
  EXPECT_EQ(m.video(0x0F00).al(), 6);
}

TEST(BiosVideo, PaletteAndBorderAreRecorded) {
  BiosMachine m;
  // The low five bits are replaced and bit 5 is kept: 30h after boot becomes 20h | 14h = 34h. The
  // palette calls below then change bit 5 alone, to 14h and back to 34h.
  m.video(0x0B00, 0x0014);  // border/background 14h
  EXPECT_EQ(m.bda(bda::palette), 0x34);
  m.video(0x0B00, 0x0100);  // palette 0
  EXPECT_EQ(m.bda(bda::palette), 0x14);
  m.video(0x0B00, 0x0101);  // palette 1
  EXPECT_EQ(m.bda(bda::palette), 0x34);
}

TEST(BiosVideo, UnknownFunctionsAndModesChangeNothing) {
  BiosMachine m;
  // The last two values are mode sets (function 00h) for modes 13h and 08h, which this BIOS does
  // not set; the others are functions it does not answer.
  for (uint16_t ax : {0x0413, 0x0C00, 0x1234, 0x5500, 0xFF00, 0x0013, 0x0008}) {
    Regs before;
    before.ax = ax, before.bx = 0x1111, before.cx = 0x2222, before.dx = 0x3333;
    before.si = 0x4444, before.di = 0x5555, before.es = 0x6666;
    Regs r = before;
    m.machine.interrupt(0x10, r);
    // Comparing the whole register block also covers registers that were not given a value above.
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << std::hex << ax;
  }
  EXPECT_EQ(m.bda(bda::videoMode), 3);
  EXPECT_EQ(m.bdaWord(bda::columns), 80);
}

// Whatever the registers say, the video service writes only the data area and
// the screen memory the adapter has: 4 KiB at B000h and 16 KiB at B800h, or
// 32 KiB at each on the enhanced adapter.
struct Region {
  // Linear addresses; the start belongs to the region and the end does not.
  uint32_t start, end;
};
struct RandomCase {
  Adapter adapter;
  std::vector<Region> writable;
};

class BiosRandomCallsTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(BiosRandomCallsTest, TouchOnlyScreenMemoryAndTheDataArea) {
  BiosMachine m(withAdapter(GetParam().adapter));
  std::vector<Region> writable = GetParam().writable;
  // The BIOS data area, 256 bytes from linear address 400h, is writable with every adapter.
  writable.push_back({0x400, 0x500});
  // This pointer looks into the live memory, while the vector below is a copy from before the
  // calls; the final loop compares the two.
  const uint8_t* mem = m.machine.memory().data();
  std::vector<uint8_t> before(mem, mem + Memory::size);
  // The fixed seed gives the same calls on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  const uint8_t functions[] = {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07,
                               0x08, 0x09, 0x0A, 0x0B, 0x0E, 0x0F};
  for (int i = 0; i < 20000; ++i) {
    Regs r;
    uint8_t function = functions[rng() % std::size(functions)];
    uint8_t al = uint8_t(rng());
    // The mask keeps bits 0-2 and 7, that is modes 0-7 with or without clearing: 5Bh becomes 03h.
    // Unmasked, only 16 of the 256 values would be such a mode.
    if (function == 0x00 && rng() % 2) al &= 0x87;  // mostly modes this BIOS sets
    r.ax = uint16_t((function << 8) | al);
    r.bx = uint16_t(rng()), r.cx = uint16_t(rng()), r.dx = uint16_t(rng());
    m.machine.interrupt(0x10, r);
  }
  for (uint32_t a = 0; a < Memory::size; ++a) {
    bool allowed = false;
    for (const Region& w : writable) allowed = allowed || (a >= w.start && a < w.end);
    if (!allowed && mem[a] != before[a]) {
      // FAIL returns from the test, so only the lowest changed address is reported.
      FAIL() << "changed address " << std::hex << a;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, BiosRandomCallsTest,
    ::testing::Values(RandomCase{Adapter::ega, {{0xB0000, 0xB8000}, {0xB8000, 0xC0000}}},
                      RandomCase{Adapter::cga, {{0xB0000, 0xB1000}, {0xB8000, 0xBC000}}},
                      RandomCase{Adapter::mono, {{0xB0000, 0xB1000}, {0xB8000, 0xBC000}}}));

}  // namespace
}  // namespace pc::testing
