// Viewer visits: the place each kind keeps between visits, the keys the view
// loop hands back to the visit, and the workbench action a visit returns.
#include <gtest/gtest.h>

#include <string>

#include "quillo/viewer/printing.h"
#include "quillo/viewer/viewer.h"
#include "tests/quillo/viewer_machine_test.h"

namespace quillo::testing {
namespace {

using viewer::TheViewer;
using viewer::Visit;
using viewer::VisitKind;

// The link order matters to the key scripts: on MAIN the first link leads to SECOND and the one to
// its right is the function link. THIRD has no link to it, so the tests reach it with Ctrl-N twice
// or by its name.
const std::string kGuide = Lines({
    "!WINDOW 1 1 80 24",
    "!CATEGORY=MAIN \"Main page\"",
    " ~(SECOND)Second~  ~(SPECIAL,7)Function~",
    "!CATEGORY=SECOND \"Second page\"",
    " ~(MAIN)Main~",
    "!CATEGORY=THIRD \"Third page\"",
    " Last.",
});
const std::string kOther = Lines({
    "!CATEGORY=OTHER \"Other file\"",
    " Nothing.",
});

// 0xCD is the double horizontal line of code page 437. A title counts as shown when it stands
// directly between two such cells, as in a frame's border, so the same words in the body of a page
// do not match.
bool Shows(const std::string& screen, const std::string& title) {
  return screen.find("\xCD" + title + "\xCD") != std::string::npos;
}

TEST(ViewerVisit, TheCompiledFileKeepsItsPlaceHistoryAndBookmarksAcrossVisits) {
  ViewerMachine m;
  m.compile("A", kGuide);
  m.compile("B", kOther);
  // Enter follows the first link to SECOND, Alt-F3 sets bookmark 3 there, and Esc leaves the visit
  // while SECOND is on the screen. The next visit of this kind has to start from that page.
  m.type("<Enter><A-F3><Esc>");
  EXPECT_EQ(Visit(VisitKind::compiledFile, "A.HLP"), 1);
  m.type("<Esc>");
  // A visit of another kind to another file comes between the two, so the test would notice if the
  // kinds shared one saved place.
  EXPECT_EQ(Visit(VisitKind::anyFile, "B.HLP"), 1);
  EXPECT_TRUE(Shows(m.fe.screens.back(), "Other file"));

  // The file is opened again and the saved state comes back with it.
  m.fe.screens.clear();
  // Three keys go with three screens: the one the visit opens with, the one after Backspace and
  // the one after Ctrl-F3. Esc adds none.
  m.type("<BS><C-F3><Esc>");
  EXPECT_EQ(Visit(VisitKind::compiledFile, "A.HLP"), 1);
  ASSERT_EQ(m.fe.screens.size(), 3u);
  EXPECT_TRUE(Shows(m.fe.screens[0], "Second page")) << m.fe.screens[0];
  EXPECT_TRUE(Shows(m.fe.screens[1], "Main page")) << m.fe.screens[1];    // history
  EXPECT_TRUE(Shows(m.fe.screens[2], "Second page")) << m.fe.screens[2];  // bookmark 3

  // After a compilation the compiled file starts afresh.
  viewer::ForgetOpenFiles();
  m.fe.screens.clear();
  m.type("<Esc>");
  Visit(VisitKind::compiledFile, "A.HLP");
  EXPECT_TRUE(Shows(m.fe.screens[0], "Main page")) << m.fe.screens[0];
  // Bookmarks count from 0 here, so index 2 is bookmark 3, which the first visit had set. Category
  // 0 stands for a bookmark that is not set.
  EXPECT_EQ(TheViewer().bookmarks[2].category, 0);
}

TEST(ViewerVisit, TheOnlineHelpKeepsItsPlaceAfterACompilation) {
  ViewerMachine m;
  m.compile("A", kGuide);
  // Ctrl-N goes from MAIN to SECOND and then to THIRD, so the saved place differs from the page a
  // fresh visit starts with.
  m.type("<C-n><C-n><Esc>");
  Visit(VisitKind::onlineHelp, "A.HLP");
  EXPECT_NE(m.fe.screens.back().find("  F1-Contents    BackSpace-Previous    Esc-QuitHelp"),
            std::string::npos);
  // The same call makes the compiled file start afresh in the test above. The place of the online
  // help has to survive it.
  viewer::ForgetOpenFiles();
  m.fe.screens.clear();
  m.type("<Esc>");
  Visit(VisitKind::onlineHelp, "A.HLP");
  EXPECT_TRUE(Shows(m.fe.screens[0], "Third page")) << m.fe.screens[0];
}

TEST(ViewerVisit, AFreshQuilloOnANewPcKeepsNothingOfTheLastPcsVisits) {
  {
    // The first machine lives in a block of its own, so it is gone before the second is built. The
    // state checked afterwards is reached without naming a machine, so nothing but the new start
    // can have cleared it.
    ViewerMachine first;
    first.compile("A", kGuide);
    first.type("<C-n><C-n><Esc>");
    Visit(VisitKind::onlineHelp, "A.HLP");
    // 40 differs from the 66 expected on a new PC, so a value left over from the first one would
    // show.
    viewer::LinesPerPrinterPage() = 40;
    ASSERT_TRUE(viewer::SavedVisit(VisitKind::onlineHelp).saved);
  }
  ViewerMachine m;
  EXPECT_FALSE(viewer::SavedVisit(VisitKind::onlineHelp).saved);
  EXPECT_FALSE(TheViewer().openKind.has_value());
  EXPECT_EQ(viewer::LinesPerPrinterPage(), 66);
  m.compile("A", kGuide);
  m.type("<Esc>");
  Visit(VisitKind::onlineHelp, "A.HLP");
  EXPECT_TRUE(Shows(m.fe.screens[0], "Main page")) << m.fe.screens[0];
}

TEST(ViewerVisit, ResultKeysGiveTheWorkbenchAction) {
  struct Case {
    const char* keys;
    int action;
  };
  const Case cases[] = {
      {"<Esc>", 1}, {"<A-e>", 1}, {"<A-r>", 2}, {"<A-d>", 3},   {"<A-u>", 4},
      {"<A-p>", 5}, {"<A-s>", 6}, {"<A-x>", 7}, {"<A-F1>", 12},  // Alt-F1: the menu bar
  };
  for (const Case& c : cases) {
    // A new machine for each case keeps a saved place or an unread key of one case out of the
    // next.
    ViewerMachine m;
    m.compile("A", kGuide);
    m.type(c.keys);
    EXPECT_EQ(Visit(VisitKind::anyFile, "A.HLP"), c.action) << c.keys;
    // An empty queue shows that the visit itself read the key and left nothing behind for the
    // workbench.
    EXPECT_TRUE(m.fe.keys.empty()) << c.keys;
  }
}

TEST(ViewerVisit, TheScreenAndTheMonoFlagComeBackAfterTheVisit) {
  ViewerMachine m;
  m.compile("A", kGuide);
  const std::string before = ScreenText(*m.pc);
  m.type("<C-t><Esc>");
  Visit(VisitKind::anyFile, "A.HLP");
  EXPECT_EQ(ScreenText(*m.pc), before);
  EXPECT_FALSE(TheViewer().mono);
}

TEST(ViewerVisit, CtrlCPutsTheCategoryNameInTheTitleAndCtrlGGoesToACategory) {
  ViewerMachine m;
  m.compile("A", kGuide);
  // The prompt opens with the current category filled in, so Ctrl-Y comes before each typed name.
  // The name "third" in small letters still finds THIRD.
  m.type("<C-c><C-g><C-y>third<Enter><C-g><C-y>nothing<Enter><Esc>");
  Visit(VisitKind::anyFile, "A.HLP");
  ASSERT_GE(m.fe.screens.size(), 5u);
  EXPECT_TRUE(Shows(m.fe.screens[1], " MAIN. Main page ")) << m.fe.screens[1];
  EXPECT_NE(m.fe.screens[2].find(" Go to category : MAIN"), std::string::npos) << m.fe.screens[2];
  EXPECT_TRUE(m.anyScreenShows(" THIRD. Third page "));
  // An unknown name gives the first category.
  EXPECT_TRUE(Shows(m.fe.screens.back(), " MAIN. Main page ")) << m.fe.screens.back();
}

TEST(ViewerVisit, AUserFunctionLinkShowsTheTemporaryExitMessage) {
  ViewerMachine m;
  m.compile("A", kGuide);
  // Right moves on to the second link, the one with number 7, and Enter runs it. The first Esc
  // leaves the message and the second ends the visit.
  m.type("<Right><Enter><Esc><Esc>");
  EXPECT_EQ(Visit(VisitKind::anyFile, "A.HLP"), 1);
  EXPECT_TRUE(m.anyScreenShows(" Temporary exit for user-defined function #255, #7  <Esc>"));
  EXPECT_TRUE(Shows(m.fe.screens.back(), "Main page"));
}

TEST(ViewerVisit, AFileThatCannotBeOpenedEndsTheVisit) {
  ViewerMachine m;
  m.type("<Esc>");
  // A failed opening gives the same result as Esc, 1, so the caller cannot tell the two apart by
  // the result alone.
  EXPECT_EQ(Visit(VisitKind::compiledFile, "NONE.HLP"), 1);
  EXPECT_FALSE(TheViewer().open);
}

}  // namespace
}  // namespace quillo::testing
