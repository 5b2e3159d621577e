// Sessions in the interactive workbench, each ending in bytes on disk or a
// dump of the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/quillo_run.h"

namespace quillo::e2e {
namespace {

TEST(QuilloSession, TypingAndSavingKeepsTheOldFileAsBak) {
  Scratch scratch;
  writeFile(scratch.drive() / "NOTE.HLS", "old line\r\n");
  Outcome run = runQuillo(scratch, {"NOTE.HLS"}, {{"PCHOST_KEYS", "new <F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "NOTE.HLS")), "new old line\r\n\x1A");
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "NOTE.BAK")), "old line\r\n");
  EXPECT_EQ(run.row(0), padded(" The Quillo 4.1 "));
}

TEST(QuilloSession, QuittingAsksToSaveAChangedText) {
  struct Case {
    const char* answer;
    const char* onDisk;
  };
  for (const Case& c : {Case{"n", "text\r\n"}, Case{"y", "Xtext\r\n\x1A"}}) {
    Scratch scratch;
    writeFile(scratch.drive() / "A.HLS", "text\r\n");
    Outcome run =
        runQuillo(scratch, {"A.HLS"}, {{"PCHOST_KEYS", std::string("X<A-x><dump>") + c.answer}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFile(hostFile(scratch.drive(), "A.HLS")), c.onDisk) << c.answer;
    const Lines asked = splitLines(readFile(scratch.path() / "dump.1"));
    bool shown = false;
    for (const std::string& line : asked)
      shown |= line.find("File modified. Save before Quit? (Y/N)") != std::string::npos;
    EXPECT_TRUE(shown) << c.answer;
  }
}

TEST(QuilloSession, EscAtTheQuitQuestionGoesBackToTheEditor) {
  Scratch scratch;
  writeFile(scratch.drive() / "A.HLS", "text\r\n");
  Outcome run = runQuillo(scratch, {"A.HLS"}, {{"PCHOST_KEYS", "X<A-x><Esc>Y<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "A.HLS")), "XYtext\r\n\x1A");
}

TEST(QuilloSession, AFileOfCapacityPlus400BytesIsRefused) {
  Scratch scratch;
  writeFile(scratch.drive() / "BIG.HLS", std::string(58222 + 400, 'x'));
  Outcome run = runQuillo(scratch, {"BIG.HLS"}, {{"PCHOST_KEYS", "<dump><Esc><dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines box = splitLines(readFile(scratch.path() / "dump.1"));
  bool shown = false;
  for (const std::string& line : box) shown |= line.find(" : File too big") != std::string::npos;
  EXPECT_TRUE(shown);
  const Lines editor = splitLines(readFile(scratch.path() / "dump.2"));
  bool noname = false;
  for (const std::string& line : editor) noname |= line.find("NONAME.HLS") != std::string::npos;
  EXPECT_TRUE(noname);
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "BIG.HLS")).size(), 58622u);
}

TEST(QuilloSession, ANewNameIsNotLeftOnDisk) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {"FRESH.HLS"}, {{"PCHOST_KEYS", "<A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(scratch.driveEntries(), Lines{});
}

TEST(QuilloSession, DisplayBeforeAnyCompilationSaysThereIsNoRunFile) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {}, {{"PCHOST_KEYS", "x<A-d><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines box = splitLines(readFile(scratch.path() / "dump.1"));
  bool shown = false;
  for (const std::string& line : box)
    shown |= line.find(" Run file not available") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST(QuilloSession, SyntaxAlwaysCompilesAndLeavesTheHelpFileAlone) {
  Scratch scratch;
  writeFile(scratch.drive() / "S.HLS", "!CATEGORY=INTRO \"Intro\"\r\n Hello ~(NOWHERE)x~\r\n");
  writeFile(scratch.drive() / "S.HLP", "kept");
  Outcome run = runQuillo(scratch, {"S.HLS"}, {{"PCHOST_KEYS", "<A-s><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "S.HLP")), "kept");
}

TEST(QuilloSession, TheMenuBarIsDrivenFromTheEditor) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {}, {{"PCHOST_KEYS", "x<A-F1><dump><Right><Right><dump><Esc>"}});
  const Lines menu = splitLines(readFile(scratch.path() / "dump.1"));
  ASSERT_GT(menu.size(), 28u);
  EXPECT_EQ(menu[3].substr(0, 30), "    Edit    Run    Display    ");
  bool status = false;
  for (const std::string& line : menu) status |= line.find(" Select an option with ") == 0;
  EXPECT_TRUE(status);
}

TEST(QuilloSession, F8InsertsAControlCodeAndACharacterFrom128Up) {
  Scratch scratch;
  writeFile(scratch.drive() / "C.HLS", "\r\n");
  // The picker opens on row 1, column 1 (code 1); Enter takes it. Then row 2
  // column 1 is code 151.
  Outcome run =
      runQuillo(scratch, {"C.HLS"}, {{"PCHOST_KEYS", "<F8><Enter><F8><Down><Enter><F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "C.HLS")), "\x01\x97\r\n\x1A");
}

}  // namespace
}  // namespace quillo::e2e
