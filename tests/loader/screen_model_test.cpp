// The adapter, the switches and their defaults, the retrace-safe copies and
// cursor hiding.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "loader/result_area.h"

#include "tests/loader/loader_test_machine.h"

namespace mirtax::testing {
namespace {

// The last field is the retrace switch expected after resetScreenDefaults().
struct AdapterCase {
  pc::Adapter adapter;
  uint8_t mode;
  std::string_view kind;
  bool colour;
  bool retraceAfterReset;
};

class AdapterTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterTest, KindColourAddressingAndResetRetraceWait) {
  AdapterCase c = GetParam();
  LoaderMachine m(c.adapter);
  m.setVideoMode(c.mode);
  EXPECT_EQ(adapterKind(), c.kind);
  EXPECT_EQ(colourMode(), c.colour);
  // The segment follows the video mode, not the card: an EGA in mode 7 keeps its kind but uses
  // B000h.
  EXPECT_EQ(pageAddress(0).segment, c.colour ? 0xB800 : 0xB000);
  // A mark in the last byte shows whether the query clears the area beyond its own answer.
  setResultByte(15, 0x66);
  videoCardQuery();
  // Byte 0 holds the first letter of the kind instead of an ordinal; the four-character name
  // follows its length.
  EXPECT_EQ(resultByte(0), uint8_t(c.kind[0]));
  EXPECT_EQ(resultByte(1), 4);
  std::string stored;
  for (int i = 2; i < 6; ++i) stored += char(resultByte(i));
  EXPECT_EQ(stored, c.kind);
  EXPECT_EQ(resultByte(15), 0);
  // Each setting is first given a value other than the expected default, so a reset that skips one
  // is noticed.
  switches().retraceWait = !c.retraceAfterReset;
  switches().shift = 1;
  switches().blanking = true;
  switches().modeControl = 0x2D;
  pageSettings(3).top = 9;
  resetScreenDefaults();
  EXPECT_EQ(switches().retraceWait, c.retraceAfterReset);
  EXPECT_EQ(switches().shift, 0);
  EXPECT_FALSE(switches().blanking);
  EXPECT_EQ(switches().modeControl, 0x29);
  EXPECT_EQ(pageSettings(3).top, 2);
}

// Only the CGA is expected to come out of a reset with the retrace wait on.
INSTANTIATE_TEST_SUITE_P(Adapters, AdapterTest,
                         ::testing::Values(AdapterCase{pc::Adapter::cga, 3, kCga, true, true},
                                           AdapterCase{pc::Adapter::ega, 3, kEga, true, false},
                                           AdapterCase{pc::Adapter::ega, 7, kEga, false, false},
                                           AdapterCase{pc::Adapter::mono, 7, kMono, false, false}));

TEST(ScreenModel, RetraceWaitCommandOnlySwitchesOnForCga) {
  LoaderMachine ega(pc::Adapter::ega);
  setRetraceWait(true);
  EXPECT_FALSE(switches().retraceWait);
  // Building the second machine makes it the current one, so the calls below act on the CGA.
  // Switching off comes first, so the last check shows a real change.
  LoaderMachine cga(pc::Adapter::cga);
  setRetraceWait(false);
  EXPECT_FALSE(switches().retraceWait);
  setRetraceWait(true);
  EXPECT_TRUE(switches().retraceWait);
}

TEST(ScreenModel, CopiesWithRetraceWaitMoveWholeWordsAndZeroMovesNothing) {
  LoaderMachine m(pc::Adapter::cga);
  // Without the wait switched on, the copies below would not test the retrace path at all.
  ASSERT_TRUE(switches().retraceWait);
  m.fillPage(0, 0x0720);
  std::array<uint8_t, 5> bytes{0x41, 0x1E, 0x42, 0x1F, 0x43};
  // A count of 0 is tried on an untouched page, where a loop that moves before it tests would
  // leave a trace.
  writeToScreen(bytes.data(), {0xB800, 0}, 0);
  EXPECT_EQ(m.cell(0, 1, 1), 0x0720);
  writeToScreen(bytes.data(), {0xB800, 0}, 5);
  EXPECT_EQ(m.cell(0, 1, 1), 0x1E41);
  EXPECT_EQ(m.cell(0, 1, 2), 0x1F42);
  EXPECT_EQ(m.cell(0, 1, 3), 0x0720);  // count / 2 words
  std::array<uint8_t, 4> back{};
  readFromScreen({0xB800, 0}, back.data(), 4);
  EXPECT_EQ(back, (std::array<uint8_t, 4>{0x41, 0x1E, 0x42, 0x1F}));
}

TEST(ScreenModel, WriteAttributesFromColumnZeroOverEightyOneCells) {
  LoaderMachine m;
  m.fillPage(0, 0x0741);
  // Column 0 is the cell before column 1, in memory the last one of row 2. Of the 81 cells only
  // columns 1 to 80 may change, and the characters (41h) stay.
  writeAttributes(81, 3, 0, 0x70);
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(m.cell(0, 3, c), 0x7041) << c;
  EXPECT_EQ(m.cell(0, 2, 80), 0x0741);
  EXPECT_EQ(m.cell(0, 4, 1), 0x0741);
}

TEST(ScreenModel, VideoOffAndOnThroughTheModeControlRegister) {
  LoaderMachine m;
  auto modeByte = [&] {
    return m.memory().byte(pc::layout::biosData, pc::layout::bda::modeControl);
  };
  switchVideoOff();
  // 21h is the default 29h without bit 3, which enables the video signal.
  EXPECT_EQ(modeByte(), 0x21);
  // Switching on also drops bit 2, so 2Dh becomes 29h in the switch and in the register, while 09h
  // below passes unchanged.
  switches().modeControl = 0x2D;
  switchVideoOn();
  EXPECT_EQ(switches().modeControl, 0x29);
  EXPECT_EQ(modeByte(), 0x29);
  switches().modeControl = 0x09;
  switchVideoOn();
  EXPECT_EQ(modeByte(), 0x09);
}

TEST(ScreenModel, HideAndShowCursor) {
  LoaderMachine m(pc::Adapter::mono);
  auto shape = [&] { return m.memory().word(pc::layout::biosData, pc::layout::bda::cursorShape); };
  pc::Regs r;
  r.setAh(0x01);
  r.cx = 0x0607;
  m.pc().interrupt(0x10, r);
  // Cleared so that the 0607h found later must come from hideCursor().
  switches().savedCursorShape = 0;
  hideCursor();
  EXPECT_EQ(shape(), 0x2020);
  EXPECT_EQ(switches().savedCursorShape, 0x0607);
  showCursor();
  EXPECT_EQ(shape(), 0x0B0C);  // the monochrome adapter's own underline

  // A saved shape of 2020h is never overwritten by a later hide.
  switches().savedCursorShape = 0x2020;
  // Makes the cursor visible again with a new shape, so the hide has something it could save.
  r.setAh(0x01);
  r.cx = 0x0C0D;
  m.pc().interrupt(0x10, r);
  hideCursor();
  EXPECT_EQ(switches().savedCursorShape, 0x2020);
}

TEST(ScreenModel, FirstCommandBlanksLineOneOfTheOffscreenPages) {
  LoaderMachine m;
  for (int p = 1; p < 4; ++p) m.fillPage(p, 0x1F41);
  // The flag works once: the first call blanks the lines and uses it up, so after the refill below
  // a second call changes nothing.
  switches().firstCommand = true;
  prepareFirstCommand();
  for (int p = 1; p < 4; ++p) {
    EXPECT_EQ(m.cell(p, 1, 1), 0x0720);
    EXPECT_EQ(m.cell(p, 1, 80), 0x0720);
    EXPECT_EQ(m.cell(p, 2, 1), 0x1F41);
  }
  m.fillPage(1, 0x1F41);
  prepareFirstCommand();
  EXPECT_EQ(m.cell(1, 1, 1), 0x1F41);
}

}  // namespace
}  // namespace mirtax::testing
