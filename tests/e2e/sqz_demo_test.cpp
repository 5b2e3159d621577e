// The loader demo of examples/loader end to end: its library is made again by
// the screen tool from the ANSI art and must equal the one kept there; then
// demo.sh runs under build/mirtax in child mode on the headless PC with
// scripted keys through the full-screen menu, the bar menu and the scroll-in
// page, and the dumps show each screen, the highlighted choices and the
// answers in the result area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace sqz::e2e {
namespace {

using namespace pcrun;

const fs::path kExamples = fs::path(PCHOST_SOURCE_DIR) / "examples" / "loader";
const fs::path kLoader = fs::path(PCHOST_BINARY_DIR) / "mirtax";
const fs::path kTool = fs::path(PCHOST_BINARY_DIR) / "sqz";

// Runs `argv` in `directory` with the test's environment less its PCHOST_
// settings, plus `extra`; the exit status, or -1 when it hung.
int run(const Lines& words, const fs::path& directory, const Lines& extra) {
  std::vector<std::string> variables = environmentWithoutPcSettings();
  variables.insert(variables.end(), extra.begin(), extra.end());
  pid_t pid = spawnProgram({words[0],
                            Lines(words.begin() + 1, words.end()),
                            variables,
                            {},
                            directory / "stderr",
                            directory});
  return pid == 0 ? -1 : waitForEnd(pid);
}

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kTool)) GTEST_SKIP() << kTool << " is not built";
    for (const char* name : {"demo.sh", "make_demo.sh", "mainmenu.ans", "barmenu.ans", "page.ans"})
      fs::copy_file(kExamples / name, scratch.drive() / name);
  }
  Scratch scratch;
};

TEST_F(Demo, TheToolMakesTheLibraryKeptWithTheExamples) {
  ASSERT_EQ(run({"/bin/sh", "make_demo.sh", kTool.string()}, scratch.drive(), {}), 0)
      << readFile(scratch.drive() / "stderr");
  std::string made = readFile(scratch.drive() / "DEMO.LIB");
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(made == readFile(kExamples / "DEMO.LIB"))
      << "examples/loader/DEMO.LIB is not what make_demo.sh makes from the art";
}

TEST_F(Demo, MenusChoicesAndTheScrollInPage) {
  if (!fs::exists(kLoader)) GTEST_SKIP() << kLoader << " is not built";
  ASSERT_EQ(run({"/bin/sh", "make_demo.sh", kTool.string()}, scratch.drive(), {}), 0);
  // Main menu: Enter on item 1 opens the bar menu; two steps right and Enter
  // choose BLUE; Enter leaves the band; "s" chooses the page by its hot key;
  // Enter goes back to the menu, which starts on item 2; "e" ends the demo.
  Outcome last = runBuilt(
      "mirtax", scratch, {"/C=\"sh demo.sh\""},
      {{"PCHOST_KEYS", "<Enter><dump><Right><Right><Enter><dump><Enter>s<dump><Enter><dump>e"}},
      scratch.drive());
  ASSERT_EQ(last.status, 0) << last.errors;
  auto intermediate = [&](int n) {
    return readDump(scratch.path() / ("dump." + std::to_string(n)));
  };

  // Rows and columns count from 0 here; the loader's commands count from 1.
  Dump bar = intermediate(1);
  ASSERT_TRUE(bar.complete()) << "no dump of the bar menu; the last one:\n"
                              << readFile(scratch.path() / "dump");
  EXPECT_NE(bar.row(17).find("RED    GREEN    BLUE    CYAN    BACK"), std::string::npos);
  EXPECT_NE(bar.row(7).find("Bar menu of colours"), std::string::npos);
  EXPECT_EQ(bar.attribute(7, 27), 0x71);   // the main menu's choice stays marked
  EXPECT_EQ(bar.attribute(17, 20), 0x4F);  // the bar menu's bar on RED
  EXPECT_EQ(bar.attribute(17, 24), 0x4F);
  EXPECT_EQ(bar.attribute(17, 25), 0x30);
  EXPECT_EQ(bar.item("int10:"), "int10: hooked      int17: bios");

  Dump band = intermediate(2);
  ASSERT_TRUE(band.complete());
  EXPECT_NE(band.row(20).find("Blue was chosen. Press Enter."), std::string::npos);
  EXPECT_EQ(band.attribute(19, 9), 0x17);   // CLEAR 19,9,21,70,1
  EXPECT_EQ(band.attribute(17, 36), 0x4F);  // the bar left on BLUE
  EXPECT_EQ(band.attribute(17, 41), 0x4F);
  EXPECT_EQ(band.attribute(17, 35), 0x30);
  // Word mode: result 3, the four letters of BLUE.
  EXPECT_EQ(band.item("ica:"), "ica: 0304424C554500000000000000000000");

  Dump page = intermediate(3);
  ASSERT_TRUE(page.complete());
  EXPECT_NE(page.row(2).find("About this page"), std::string::npos);
  EXPECT_NE(page.row(18).find("Press Enter to go back to the menu"), std::string::npos);
  EXPECT_EQ(page.item("ica:"), "ica: 02023032000000000000000000000000");

  Dump again = intermediate(4);
  ASSERT_TRUE(again.complete());
  EXPECT_EQ(again.attribute(9, 27), 0x71);  // " WITH 2": the bar starts on item 2
  EXPECT_EQ(again.attribute(7, 27), 0x1F);

  ASSERT_TRUE(last.complete());
  EXPECT_EQ(last.dump[0], "end: exit 0");
  EXPECT_EQ(last.row(0).substr(0, 31), "Demo ended (last colour: BLUE).");
  EXPECT_EQ(last.item("ica:"), "ica: 03023033000000000000000000000000");
  EXPECT_EQ(last.item("int10:"), "int10: bios      int17: bios");
}

}  // namespace
}  // namespace sqz::e2e
