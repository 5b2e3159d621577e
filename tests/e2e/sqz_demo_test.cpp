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

// One dump: the screen rows and attribute rows are 1-based here.
struct Dump {
  explicit Dump(const std::string& text) : lines(splitLines(text)) {}
  bool complete() const { return lines.size() >= 55; }
  const std::string& end() const { return lines[0]; }
  std::string row(int r) const { return lines[size_t(2 + r)]; }
  int attribute(int r, int c) const {
    return std::stoi(lines[size_t(28 + r)].substr(size_t(2 * (c - 1)), 2), nullptr, 16);
  }
  std::string item(const std::string& name) const {
    for (const std::string& line : lines)
      if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 2);
    return "";
  }
  Lines lines;
};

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
  std::string dump = (scratch.drive() / "dump").string();
  int status = run({kLoader.string(), "/C=\"sh demo.sh\""}, scratch.drive(),
                   {"PCHOST_DISPLAY=headless", "PCHOST_DUMP=" + dump,
                    "PCHOST_DRIVE_C=" + scratch.drive().string(),
                    "PCHOST_KEYS=<Enter><dump><Right><Right><Enter><dump><Enter>s<dump><Enter>"
                    "<dump>e"});
  ASSERT_EQ(status, 0) << readFile(scratch.drive() / "stderr");

  Dump bar(readFile(dump + ".1"));
  ASSERT_TRUE(bar.complete()) << "no dump of the bar menu; the last one:\n" << readFile(dump);
  EXPECT_NE(bar.row(18).find("RED    GREEN    BLUE    CYAN    BACK"), std::string::npos);
  EXPECT_NE(bar.row(8).find("Bar menu of colours"), std::string::npos);
  EXPECT_EQ(bar.attribute(8, 28), 0x71);   // the main menu's choice stays marked
  EXPECT_EQ(bar.attribute(18, 21), 0x4F);  // the bar menu's bar on RED
  EXPECT_EQ(bar.attribute(18, 25), 0x4F);
  EXPECT_EQ(bar.attribute(18, 26), 0x30);
  EXPECT_EQ(bar.item("int10"), "hooked      int17: bios");

  Dump band(readFile(dump + ".2"));
  ASSERT_TRUE(band.complete());
  EXPECT_NE(band.row(21).find("Blue was chosen. Press Enter."), std::string::npos);
  EXPECT_EQ(band.attribute(20, 10), 0x17);  // CLEAR 19,9,21,70,1
  EXPECT_EQ(band.attribute(18, 37), 0x4F);  // the bar left on BLUE
  EXPECT_EQ(band.attribute(18, 42), 0x4F);
  EXPECT_EQ(band.attribute(18, 36), 0x30);
  // Word mode: result 3, the four letters of BLUE.
  EXPECT_EQ(band.item("ica"), "0304424C554500000000000000000000");

  Dump page(readFile(dump + ".3"));
  ASSERT_TRUE(page.complete());
  EXPECT_NE(page.row(3).find("About this page"), std::string::npos);
  EXPECT_NE(page.row(19).find("Press Enter to go back to the menu"), std::string::npos);
  EXPECT_EQ(page.item("ica"), "02023032000000000000000000000000");

  Dump again(readFile(dump + ".4"));
  ASSERT_TRUE(again.complete());
  EXPECT_EQ(again.attribute(10, 28), 0x71);  // " WITH 2": the bar starts on item 2
  EXPECT_EQ(again.attribute(8, 28), 0x1F);

  Dump last(readFile(dump));
  ASSERT_TRUE(last.complete());
  EXPECT_EQ(last.end(), "end: exit 0");
  EXPECT_EQ(last.row(1).substr(0, 31), "Demo ended (last colour: BLUE).");
  EXPECT_EQ(last.item("ica"), "03023033000000000000000000000000");
  EXPECT_EQ(last.item("int10"), "bios      int17: bios");
}

}  // namespace
}  // namespace sqz::e2e
