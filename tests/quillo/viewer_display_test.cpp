// Drawing pages: overlay frames on their rows, colour codes to the window's
// edge, the pauses of frames and display effects, the page position mark,
// mono colours and the screen copy that clears old windows.
#include <gtest/gtest.h>

#include <string>

#include "quillo/viewer/viewer.h"
#include "tests/quillo/viewer_machine_test.h"

namespace quillo::testing {
namespace {

using viewer::TheViewer;

// Opens NAME.HLP as the viewer does when it is entered.
void OpenForDrawing(const std::string& name) {
  ASSERT_TRUE(viewer::Open(name + ".HLP"));
  viewer::SaveViewerScreen();
}

void Show(uint16_t page) {
  TheViewer().page = page;
  TheViewer().category = viewer::CategoryOfPage(page);
  viewer::ShowPage(page, true);
  ASSERT_FALSE(TheViewer().loadError);
}

TEST(ViewerDisplay, OverlayFramesStartOnTheWindowsFirstRow) {
  ViewerMachine m;
  m.compile("O", Lines({
                     "!WINDOW 10 5 40 10",
                     "!CATEGORY=ANIM \"Frames\"",
                     " base one",
                     " base two",
                     "!OVERLAY",
                     " W1",
                     " W2",
                     " W3",
                     " W4",
                 }));
  OpenForDrawing("O");
  Show(1);
  // The interior is rows 6-9, columns 11-39.
  EXPECT_EQ(m.row(6, 11, 13), " W1");
  EXPECT_EQ(m.row(9, 11, 13), " W4");
  EXPECT_EQ(m.row(10, 10, 12), "\xC8\xCD\xCD");
}

TEST(ViewerDisplay, AColourCodeColoursTheRowToTheEdgeUntilColourZero) {
  ViewerMachine m;
  m.compile("C", Lines({
                     "!WINDOW 1 1 40 10",
                     "!CATEGORY=COL \"Colours\"",
                     " ~C(78)red",
                     " still red",
                     " back~C(0) to text",
                 }));
  OpenForDrawing("C");
  Show(1);
  EXPECT_EQ(m.attribute(2, 2), 0x17);  // the blank before the code
  EXPECT_EQ(m.attribute(3, 2), 0x4E);
  EXPECT_EQ(m.attribute(39, 2), 0x4E);  // the last column of the interior
  EXPECT_EQ(m.attribute(39, 3), 0x4E);
  EXPECT_EQ(m.attribute(3, 4), 0x4E);   // "back"
  EXPECT_EQ(m.attribute(39, 4), 0x17);  // after colour 0
}

TEST(ViewerDisplay, FramesWaitTheirDelayAndEffectsPauseBetweenSteps) {
  const std::string overlays = Lines({
      "!DELAY 100",
      "!OVERLAY",
      " two",
      "!OVERLAY",
      " three",
  });
  struct Case {
    const char* display;
    uint64_t ms;
  };
  // Window 1 1 20 6: 4 rows and 18 columns inside; three frames of 100 ms.
  const Case cases[] = {
      {"", 300},
      {" Display=A", 300 + 4 * 100},
      {" Display=B", 300 + 4 * 100},
      {" Display=C", 300 + 18 * 100},
      {" Display=F", 300 + 18 * 100},
      {" Display=G", 300},
  };
  for (const Case& c : cases) {
    ViewerMachine m;
    m.compile("D", Lines({"!WINDOW 1 1 20 6", std::string("!CATEGORY=D \"Delays\"") + c.display,
                          " one"}) +
                       overlays);
    OpenForDrawing("D");
    uint64_t start = m.pc->now();
    Show(1);
    EXPECT_EQ(m.pc->now() - start, c.ms) << c.display;
    EXPECT_EQ(m.row(2, 2, 7), " three") << c.display;
  }
}

TEST(ViewerDisplay, AWaitingKeyCutsThePauses) {
  ViewerMachine m;
  m.compile("D", Lines({"!WINDOW 1 1 20 6", "!CATEGORY=D \"Delays\" Display=A", "!DELAY 100",
                        " one", "!OVERLAY", " two"}));
  OpenForDrawing("D");
  m.type("x");
  m.pc->bios().pushKey(m.fe.keys.front());
  m.fe.keys.clear();
  uint64_t start = m.pc->now();
  Show(1);
  EXPECT_EQ(m.pc->now() - start, 0u);
  EXPECT_EQ(m.row(2, 2, 5), " two");
}

TEST(ViewerDisplay, ThePositionMarkShowsWhereThePageLiesInItsCategory) {
  ViewerMachine m;
  m.compile("P", Lines({
                     "!WINDOW 1 1 20 12",
                     "!CATEGORY=P \"One\"",
                     "!PAGE 2 \"Two\"",
                     "!PAGE 3 \"Three\"",
                     "!CATEGORY=Q \"Alone\"",
                 }));
  OpenForDrawing("P");
  // The right edge is column 20; inside are rows 2-11 (ten side rows).
  Show(1);
  EXPECT_EQ(m.row(1, 19, 20), "\xCD\xBB");
  EXPECT_EQ(m.row(12, 19, 20), " \x19");
  EXPECT_EQ(m.row(2, 20, 20), "\xFE");
  Show(2);
  EXPECT_EQ(m.row(1, 19, 20), " \x12");
  EXPECT_EQ(m.row(12, 19, 20), " \x12");
  EXPECT_EQ(m.row(7, 20, 20), "\xFE");  // round(1 * 10 / 2) + 1 = 6th side row
  Show(3);
  EXPECT_EQ(m.row(1, 19, 20), " \x18");
  EXPECT_EQ(m.row(11, 20, 20), "\xFE");
  Show(4);
  EXPECT_EQ(m.row(1, 19, 20), "\xCD\xBB");
  for (int r = 2; r <= 11; ++r) EXPECT_EQ(m.row(r, 20, 20), "\xBA") << r;
}

TEST(ViewerDisplay, MonoDisplaysUseTheMonoColoursOfPagesAndCodes) {
  ViewerMachine m(pc::Adapter::mono);
  m.compile("M", Lines({
                     "!WINDOW 1 1 30 5",
                     "!COLORS 27 31 30 78 7 7 15 112",
                     "!CATEGORY=M \"Mono\"",
                     " ~(M)link~ ~C(78,15)bright",
                 }));
  OpenForDrawing("M");
  Show(1);
  EXPECT_EQ(m.attribute(3, 2), 0x70);  // the selected link: mono cursor colour
  EXPECT_EQ(m.attribute(8, 2), 0x0F);  // the mono value of the colour code
  EXPECT_EQ(m.attribute(1, 1), 0x07);  // the mono border colour
}

TEST(ViewerDisplay, ANewWindowClearsTheOldOnesUnlessWindowsStack) {
  ViewerMachine m;
  m.compile("S", Lines({
                     "!WINDOW 1 1 40 10",
                     "!CATEGORY=BIG \"Big\"",
                     " big window",
                     "!PAGE 2 \"Small\"",
                     "!WINDOW 50 15 70 20",
                     " small",
                 }));
  OpenForDrawing("S");
  const std::string blank(10, ' ');
  Show(1);
  EXPECT_EQ(m.row(2, 2, 11), " big windo");
  TheViewer().stacking = true;
  Show(2);
  EXPECT_EQ(m.row(2, 2, 11), " big windo");  // left in place
  TheViewer().stacking = false;
  Show(2);
  EXPECT_EQ(m.row(2, 2, 11), blank);  // the screen from before the viewer
  EXPECT_EQ(m.row(16, 51, 56), " small");
}

}  // namespace
}  // namespace quillo::testing

namespace quillo::testing {
namespace {

TEST(ViewerDisplay, ControlBytesOfAPageBecomeScreenCellsNotConsoleOutput) {
  ViewerMachine m;
  m.compile("B", Lines({"!WINDOW 1 1 30 5", "!CATEGORY=B \"Bytes\"", " a\x07z\x1B[2Jq\x08"}));
  ASSERT_TRUE(viewer::Open("B.HLP"));
  viewer::SaveViewerScreen();
  TheViewer().page = 1;
  viewer::ShowPage(1, true);
  EXPECT_EQ(m.row(2, 2, 10), " a\x07z\x1B[2Jq");
  EXPECT_EQ(m.row(2, 11, 11), "\x08");
  EXPECT_TRUE(m.pc->tones().empty());  // no bell was rung
}

}  // namespace
}  // namespace quillo::testing
