#include "quillo/ui/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/layout.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

TEST(UiScreen, VideoSegmentFollowsTheVideoMode) {
  UiMachine colour(pc::Adapter::ega);
  EXPECT_EQ(VideoSegment(), pc::layout::colourText);
  UiMachine mono(pc::Adapter::mono);
  EXPECT_EQ(VideoSegment(), pc::layout::monoText);
  PutText(0x70, 1, 1, "M");
  EXPECT_EQ(mono.pc.memory().word(pc::layout::monoText, 0), 0x704D);
}

TEST(UiScreen, PutTextWritesCellsAndStopsAtTheRightEdge) {
  UiMachine m;
  m.fill('.');
  PutText(0x1E, 78, 3, "abcdef");
  EXPECT_EQ(m.text(3, 76, 80), "..abc");
  EXPECT_EQ(m.attr(78, 3), 0x1E);
  EXPECT_EQ(m.attr(77, 3), 0x07);
  EXPECT_EQ(m.text(4, 1, 3), "...");  // nothing ran on into the next row
  PutText(0x1E, 1, 0, "x");
  PutText(0x1E, 1, 26, "x");
  PutText(0x1E, -1, 2, "abc");  // only the part from column 1 on is written
  EXPECT_EQ(m.text(2, 1, 2), "c.");
  EXPECT_EQ(m.text(1, 1, 80), std::string(80, '.'));
  EXPECT_EQ(m.text(25, 1, 80), std::string(80, '.'));
}

// The retrace wait reads the colour adapter's status port; a monochrome
// adapter has none, so there it must not be read at all (it would never
// leave "retrace" on real hardware).
TEST(UiScreen, RetraceWaitOnColourOnlyAndNeverBlocking) {
  UiMachine colour(pc::Adapter::cga);
  uint64_t before = colour.pc.activity();
  PutText(0x07, 1, 1, "x");
  EXPECT_GT(colour.pc.activity(), before);

  UiMachine mono(pc::Adapter::mono);
  before = mono.pc.activity();
  for (int i = 0; i < 100; ++i) PutText(0x07, 1, 1, std::to_string(i));
  EXPECT_EQ(mono.pc.activity(), before);
  EXPECT_EQ(mono.text(1, 1, 2), "99");
}

// Text that is on the screen already is not written again and costs no port
// read, so a row redrawn at every keyboard poll keeps the machine quiet.
TEST(UiScreen, PutTextOfWhatIsThereAlreadyLeavesTheMachineQuiet) {
  UiMachine m;
  PutText(0x1E, 5, 5, "12:00");
  uint64_t before = m.pc.activity();
  PutText(0x1E, 5, 5, "12:00");
  EXPECT_EQ(m.pc.activity(), before);
  PutText(0x1F, 5, 5, "12:00");  // another attribute is a change
  EXPECT_GT(m.pc.activity(), before);
  EXPECT_EQ(m.attr(9, 5), 0x1F);
  before = m.pc.activity();
  PutText(0x1F, 5, 5, "12:01");
  EXPECT_GT(m.pc.activity(), before);
  EXPECT_EQ(m.text(5, 5, 9), "12:01");
}

TEST(UiScreen, StatusBarFillsRow25InTheStatusColour) {
  UiMachine m;
  m.fill('.');
  StatusBar(" Hello");
  EXPECT_EQ(m.text(25), PadRight(" Hello", 80).str());
  EXPECT_EQ(m.attr(1, 25), 0x70);
  EXPECT_EQ(m.attr(80, 25), 0x70);
  LoadColourRoles(false);
  StatusBar(std::string(100, 'x'));
  EXPECT_EQ(m.text(25), std::string(80, 'x'));
  EXPECT_EQ(m.attr(80, 25), 0x1E);
  EXPECT_EQ(m.text(24, 1, 1), ".");
}

TEST(UiScreen, ReadScreenRowAndReadWindowRow) {
  UiMachine m;
  m.fill(' ');
  PutText(0x07, 1, 7, "0123456789abcdef");
  EXPECT_EQ(ReadScreenRow(7).size(), 80u);
  EXPECT_EQ(ReadScreenRow(7).substr(0, 16), "0123456789abcdef");
  EXPECT_EQ(ReadScreenRow(0), "");
  EXPECT_EQ(ReadScreenRow(26), "");
  Window(3, 5, 10, 9);  // 8 wide: the row read is 7 characters from column 3
  EXPECT_EQ(ReadWindowRow(3), "2345678");
  PutTextInWindow(0x1E, 2, 3, "XY");
  EXPECT_EQ(m.text(7, 1, 6), "012XY5");
  EXPECT_EQ(m.attr(4, 7), 0x1E);
}

TEST(UiScreen, HideCursorBeepAndClearScreen) {
  UiMachine m;
  HideCursor();
  EXPECT_EQ(m.cursor().row, 26);
  Beep();
  ASSERT_EQ(m.pc.tones().size(), 1u);
  EXPECT_EQ(m.pc.tones()[0].frequency, 80u);
  EXPECT_EQ(m.pc.tones()[0].ms, 5u);

  m.fill('#');
  Window(10, 10, 20, 12);
  ClearScreen(0x17);
  EXPECT_EQ(CurrentWindow(), (TextWindow{1, 1, 80, 25}));
  EXPECT_EQ(TextAttr(), 0x17);
  EXPECT_EQ(m.text(1), std::string(80, ' '));
  EXPECT_EQ(m.text(25), std::string(80, ' '));
  EXPECT_EQ(m.attr(80, 25), 0x17);
  EXPECT_EQ(m.cursor(), (ScreenPlace{1, 24}));
}

}  // namespace
}  // namespace quillo
