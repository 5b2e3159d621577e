// Opening help files: the signature message, the file-name prompt, and files
// that are damaged in their header, tables or pages.
#include <gtest/gtest.h>

#include <string>

#include "quillo/viewer/viewer.h"
#include "tests/quillo/viewer_machine_test.h"

namespace quillo::testing {
namespace {

using viewer::Open;
using viewer::TheViewer;

// One category with two pages, so a good open reports pageCount 2 and the page offset table holds
// two entries, which the damage cases below rely on.
const std::string kTwoPages = Lines({
    "!CATEGORY=MAIN \"Main page\"",
    " Some text.",
    "!PAGE 2 \"Second\"",
    " More text.",
});

TEST(ViewerOpen, AFileOfAnotherFormatIsNamedThenTheNameIsAskedFor) {
  ViewerMachine m;
  m.put("bad.hlp", "QV2 and so on");
  // One Esc leaves the format message, the other the file-name prompt that follows it; Open gives
  // up and returns false only then.
  m.type("<Esc><Esc>");
  EXPECT_FALSE(Open("BAD.HLP"));
  ASSERT_EQ(m.fe.screens.size(), 2u);
  EXPECT_NE(m.fe.screens[0].find(" BAD.HLP - Not a valid Quillo file   <Esc>"), std::string::npos)
      << m.fe.screens[0];
  EXPECT_NE(m.fe.screens[1].find(" Help file not found.  Enter path\\filename:"), std::string::npos)
      << m.fe.screens[1];
  EXPECT_FALSE(TheViewer().open);
}

TEST(ViewerOpen, ThePromptAppendsHlpBeepsForMissingFilesAndRestoresTheScreen) {
  ViewerMachine m;
  m.compile("T", kTwoPages);
  m.put("x.dat", "");
  const std::string before = ScreenText(*m.pc);
  // The first name fails and the prompt stays for another; T becomes T.hlp, which the fixture has
  // compiled. MISSING.HLP itself brings up the prompt without a beep, hence a single tone below.
  m.type("NOPE<Enter>T<Enter>");
  ASSERT_TRUE(Open("MISSING.HLP"));
  EXPECT_TRUE(TheViewer().open);
  EXPECT_EQ(TheViewer().header.pageCount, 2);
  ASSERT_EQ(m.pc->tones().size(), 1u);  // for NOPE.hlp only
  EXPECT_EQ(m.pc->tones()[0].frequency, 80u);
  EXPECT_EQ(m.pc->tones()[0].ms, 5u);
  EXPECT_EQ(ScreenText(*m.pc), before);
}

TEST(ViewerOpen, ANameWithADirectoryFallsBackToTheCurrentDirectory) {
  ViewerMachine m;
  m.compile("T", kTwoPages);
  EXPECT_TRUE(Open("C:\\ELSEWHERE\\T.HLP"));
  // No recorded screen means that neither a message nor the prompt came up on the way to the
  // current directory.
  EXPECT_TRUE(m.fe.screens.empty());
}

// Damaged copies of a good file: each is refused or shown as far as it goes,
// with "Error reading help file", and never read beyond the file.
TEST(ViewerOpen, DamagedFilesAreRefusedWithTheReadErrorMessage) {
  ViewerMachine m;
  m.compile("T", kTwoPages);
  const std::string good = m.get("t.hlp");
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
  };
  std::string badFirstPage = good;
  // The offsets fill the last eight bytes, four for each page: size - 8 hits page 1's entry,
  // cutting 4 bytes loses page 2's, and cutting 12 reaches into the data before the table.
  badFirstPage[good.size() - 8] = char(0xFF);  // page 1's offset, far outside
  const Case cases[] = {
      {"header cut", good.substr(0, 10), false},
      {"tables cut", good.substr(0, good.size() - 12), false},
      {"page offset table cut", good.substr(0, good.size() - 4), true},
      {"page offset out of the file", badFirstPage, true},
  };
  for (const Case& c : cases) {
    m.fe.screens.clear();
    m.put("d.hlp", c.bytes);
    m.type("<Esc><Esc><Esc>");
    bool opened = Open("D.HLP");
    EXPECT_EQ(opened, c.opens) << c.what;
    if (opened) {
      TheViewer().page = 1;
      // Loading stops at the first failure, so page 2 is tried only when page 1 loads; one bad
      // page is enough.
      EXPECT_FALSE(viewer::LoadPage(1) && viewer::LoadPage(2)) << c.what;
      EXPECT_TRUE(TheViewer().loadError) << c.what;
    }
    EXPECT_TRUE(m.anyScreenShows("Error reading help file")) << c.what;
    // Drops any Esc this case did not use, so that the next one starts with just its own keys.
    m.fe.keys.clear();
  }
}

TEST(ViewerOpen, OpeningResetsTheStateAndFillsTheSharedTables) {
  ViewerMachine m;
  m.compile("T", kTwoPages);
  // Stale values are planted first, so the checks below fail if Open leaves them alone.
  TheViewer().historyPosition = 7;
  TheViewer().bookmarks[2] = {1, 2};
  ASSERT_TRUE(Open("T.HLP"));
  EXPECT_EQ(TheViewer().historyPosition, 1);
  // Categories count from 1, so 0 names none.
  EXPECT_EQ(TheViewer().bookmarks[2].category, 0);
  EXPECT_EQ(TheViewer().rememberedPage[0], 1);
  EXPECT_EQ(SharedHelpTables().pageCount, 2);
  EXPECT_EQ(SharedHelpTables().categoryNames[0].view(), "MAIN");
}

}  // namespace
}  // namespace quillo::testing
