// The view loop through whole runs of quillo FILE /DR: links chosen by
// letters and arrows, following links, pages of a category, the history
// ring and bookmarks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quillo/viewer_run_test.h"

namespace quillo::testing {
namespace {

constexpr unsigned kSelected = 0x5E;  // the default cursor colour of a page

const std::string kNavigation = Lines({
    "!CATEGORY=MAIN \"Main page\"",
    " ~(ALPHA)Alpha~  ~(BETA)Beta~  ~(GAMMA)Gamma~",
    " ~(MAIN)Here~  ~(THREE,9)Last of three~",
    " ~(THREE)Bravo~",
    "!CATEGORY=ALPHA \"Alpha page\"",
    " ~(ALPHA)Self~  ~(BETA)On to beta~",
    "!CATEGORY=BETA \"Beta page\"",
    " Nothing here.",
    "!CATEGORY=GAMMA \"Gamma page\"",
    " Nothing here.",
    "!CATEGORY=THREE \"Three one\"",
    " First of three.",
    "!PAGE 2 \"Three two\"",
    " Second of three.",
    "!PAGE 3 \"Three three\"",
    " Third of three.",
    "!CATEGORY=NEXT \"Next category\"",
    " After three.",
});

// Runs the navigation fixture with `keys` and gives back every dump of it.
std::vector<DumpedScreen> Navigate(const std::string& keys) {
  ViewerRun run;
  int status = run.show("NAV", kNavigation, keys + "<Esc>");
  EXPECT_EQ(status, 0);
  std::vector<DumpedScreen> dumps;
  for (int k = 1;; ++k) {
    DumpedScreen d = run.dump(k);
    if (!d.valid()) break;
    dumps.push_back(d);
  }
  return dumps;
}

struct Step {
  std::string keys;
  std::string expected;
};

// Each step's keys are typed, then the screen is dumped.
std::string ScriptOf(const std::vector<Step>& steps) {
  std::string script;
  for (const Step& s : steps) script += s.keys + "<dump>";
  return script;
}

void ExpectSelections(const std::vector<Step>& steps) {
  std::vector<DumpedScreen> dumps = Navigate(ScriptOf(steps));
  ASSERT_EQ(dumps.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(dumps[i].inAttribute(kSelected), steps[i].expected)
        << "after \"" << steps[i].keys << "\" (step " << i << ")\n"
        << dumps[i].text();
}

void ExpectPages(const std::vector<Step>& steps) {
  std::vector<DumpedScreen> dumps = Navigate(ScriptOf(steps));
  ASSERT_EQ(dumps.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_TRUE(dumps[i].shows("═" + steps[i].expected + "═"))
        << "after \"" << steps[i].keys << "\" (step " << i << ") expected " << steps[i].expected
        << "\n"
        << dumps[i].text();
}

TEST(ViewerLinks, LettersSelectTheNextLinkHoldingTheCapitalAndWrap) {
  ExpectSelections({
      {"", "Alpha"},
      {"b", "Beta"},
      {"b", "Bravo"},
      {"b", "Beta"},  // from the first link again
      {"z", "Beta"},  // no link holds a Z
      {"l", "Last of three"},
      {"a", "Alpha"},
  });
}

TEST(ViewerLinks, ArrowsMoveAcrossRowsAndHomeEndGoToTheEnds) {
  ExpectSelections({
      {"<Right>", "Beta"},
      {"<Down>", "Last of three"},  // the link below, not the row's first
      {"<Down>", "Bravo"},
      {"<Down>", "Bravo"},  // no lower row
      {"<Up>", "Here"},
      {"<Up>", "Alpha"},
      {"<End>", "Bravo"},
      {"<Right>", "Bravo"},
      {"<Home>", "Alpha"},
      {"<Left>", "Alpha"},
  });
}

TEST(ViewerLinks, TheSelectionIsTheOnlyLinkInTheCursorColour) {
  std::vector<DumpedScreen> dumps = Navigate("<Right><dump>");
  ASSERT_EQ(dumps.size(), 1u);
  const DumpedScreen& d = dumps[0];
  // Row 2 of the screen is the page's first row: Alpha in the highlight
  // colour, Beta in the cursor colour, the text between in the text colour.
  EXPECT_EQ(d.attribute[1][2], 0x1Eu);
  EXPECT_EQ(d.attribute[1][9], kSelected);
  EXPECT_EQ(d.attribute[1][7], 0x17u);
}

TEST(ViewerLinks, ALinkToThePageShownDoesNothingAndPushesNoHistory) {
  ExpectPages({
      {"<Enter>", "Alpha page"},
      {"<Enter>", "Alpha page"},  // "Self"
      {"<Right><Enter>", "Beta page"},
      {"<BS>", "Alpha page"},
      {"<BS>", "Main page"},
      {"<BS>", "Main page"},  // the history is empty again
  });
}

TEST(ViewerLinks, APageNumberBeyondTheCategoryShowsItsLastPage) {
  ExpectPages({{"l<Enter>", "Three three"}});
}

TEST(ViewerPages, PageKeysStayInTheCategoryCategoryKeysDoNot) {
  ExpectPages({
      {"l<Enter>", "Three three"},
      {"<PgDn>", "Three three"},
      {"<C-n>", "Next category"},
      {"<C-n>", "Next category"},  // the last category
      {"<C-p>", "Three three"},    // where the category was left
      {"<PgUp>", "Three two"},
      {"<PgUp>", "Three one"},
      {"<PgUp>", "Three one"},
      {"<C-PgDn>", "Three three"},
      {"<C-PgUp>", "Three one"},
      {"<C-p><C-p><C-p><C-p>", "Main page"},
      {"<C-p>", "Main page"},
  });
}

TEST(ViewerPages, F1GoesToTheFirstCategoryThroughTheHistory) {
  ExpectPages({
      {"<End><Enter>", "Three one"},
      {"<F1>", "Main page"},
      {"<BS>", "Three one"},
  });
}

TEST(ViewerBookmarks, AltStoresCtrlGoesBackAndPushesHistory) {
  ExpectPages({
      {"<A-F2><Enter>", "Alpha page"},
      {"<C-F2>", "Main page"},
      {"<BS>", "Alpha page"},
      {"<C-F3>", "Alpha page"},  // bookmark 3 is not set
      {"<A-F3><C-F2><C-F3>", "Alpha page"},
  });
}

// From DOS there is no menu bar: Alt-F1 stores bookmark 1 and the viewer goes on.
TEST(ViewerBookmarks, AltF1StoresBookmarkOne) {
  ExpectPages({
      {"<A-F1><Enter>", "Alpha page"},
      {"<C-F1>", "Main page"},
      {"<BS>", "Alpha page"},
  });
}

// Nothing of the compilation is left on the screen, row 25 included.
TEST(ViewerStart, TheScreenAroundThePageIsClear) {
  ViewerRun run;
  ASSERT_EQ(run.show("SMALL", Lines({"!CATEGORY=A \"Small\"", "!WINDOW 5 5 60 15", " Text."}),
                     "<dump><Esc>"),
            0);
  const DumpedScreen shown = run.dump(1);
  ASSERT_TRUE(shown.valid());
  EXPECT_TRUE(shown.shows("Text.")) << shown.text();
  for (size_t r : {0u, 3u, 15u, 24u}) {
    EXPECT_EQ(shown.row(r), std::string(80, ' ')) << r << "\n" << shown.text();
    EXPECT_EQ(shown.attribute[r][0], 0x07u) << r;
  }
}

// The last page of the file: F3 and F4 find nothing after it, and say so.
TEST(ViewerFind, FromTheLastPageSaysNotFound) {
  const std::string toLastPage = "<C-n><C-n><C-n><C-n><C-n>";
  std::vector<DumpedScreen> dumps =
      Navigate(toLastPage + "<dump><F3>three<Enter><dump><Esc><F4><dump><Esc><dump>");
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_TRUE(dumps[0].shows("After three.")) << dumps[0].text();
  for (size_t i : {1u, 2u}) EXPECT_EQ(dumps[i].row(0).substr(0, 17), " Not found. <ESC>") << i;
  EXPECT_TRUE(dumps[3].shows("After three.")) << dumps[3].text();
}

TEST(ViewerHistory, TheTwentyFirstJumpOverwritesTheOldestAndBackWalksTheRing) {
  std::initializer_list<std::string_view> none{};
  std::string source(Lines(none));
  for (int i = 1; i <= 22; ++i) {
    source += "!CATEGORY=C" + std::to_string(i) + " \"Step " + std::to_string(i) + " of 22\"\r\n";
    source += " ~(C" + std::to_string(i % 22 + 1) + ")Next~\r\n";
  }
  std::string keys;
  for (int i = 0; i < 21; ++i) keys += "<Enter>";
  keys += "<dump><BS><dump>";
  for (int i = 0; i < 19; ++i) keys += "<BS>";
  keys += "<dump><BS><dump><BS><dump><Esc>";
  ViewerRun run;
  ASSERT_EQ(run.show("RING", source, keys), 0);
  const char* expected[] = {"Step 22 of", "Step 21 of", "Step 2 of", "Step 21 of", "Step 20 of"};
  for (int k = 1; k <= 5; ++k)
    EXPECT_TRUE(run.dump(k).shows(expected[k - 1]))
        << "dump " << k << " expected " << expected[k - 1] << "\n"
        << run.dump(k).text();
}

}  // namespace
}  // namespace quillo::testing
