// Whole runs of build/mirtax on the headless PC, with host scripts as the
// programs that talk to it: child mode with and without its quotes, resident
// mode with COMMAND.COM (the host shell) running a script and removal by
// command, printer mode through PCHOST_PRN, and the examples in
// examples/loader (the shell script and the C program).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace mirtax::e2e {
namespace {

using namespace pcrun;

const std::string kPresence = "ica: 000A4D4952544158332E366700000000";  // 0, 10, "MIRTAX3.6g"

// The child's quoted command as the host shell hands it over when the user
// keeps the quotes: mirtax '/C="sh NAME"'.
std::string childOption(const std::string& command) {
  return "/C=\"" + command + "\"";
}

TEST(MirtaxChild, AScriptAsksForTheVersion) {
  Scratch scratch;
  scratch.put("version.sh", "printf '\\377\\377LIST VERSION/'\n");
  Outcome run = runMirtax(scratch, {childOption("sh version.sh")});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_FALSE(run.dump.empty()) << run.errors;
  EXPECT_EQ(run.dump[0], "end: exit 0");
  EXPECT_NE(run.row(0).find("3.6g"), std::string::npos) << run.row(0);
  EXPECT_FALSE(run.screenHas("LIST VERSION"));
  // The loader unhooked when the child ended.
  EXPECT_EQ(run.item("int10:"), "int10: bios      int17: bios");
}

TEST(MirtaxChild, ThePresenceQueryFillsTheResultArea) {
  Scratch scratch;
  scratch.put("there.sh", "printf '\\377\\377ARE YOU THERE/'\n");
  Outcome run = runMirtax(scratch, {childOption("sh there.sh")});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.item("ica:"), kPresence);
}

TEST(MirtaxChild, TheChildGetsItsArguments) {
  Scratch scratch;
  scratch.put("args.sh", "echo \"[$1|$2]\"\n");
  Outcome run = runMirtax(scratch, {childOption("sh args.sh one two")});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.screenHas("[one|two]"));
  // The same command as two parameters, the quotes around both.
  run = runMirtax(scratch, {"/C=", "\"sh args.sh one", "two\""});
  EXPECT_TRUE(run.screenHas("[one|two]"));
}

TEST(MirtaxChild, EndsWithTheChildsStatus) {
  Scratch scratch;
  scratch.put("fails.sh", "echo about to fail\nexit 5\n");
  Outcome run = runMirtax(scratch, {childOption("sh fails.sh")});
  EXPECT_EQ(run.status, 5) << run.errors;
  ASSERT_FALSE(run.dump.empty()) << run.errors;
  EXPECT_EQ(run.dump[0], "end: exit 5");
  EXPECT_TRUE(run.screenHas("about to fail"));
  // A script the shell cannot open: its message and its status.
  run = runMirtax(scratch, {childOption("sh nonexist.sh")});
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(run.screenHas("nonexist.sh"));
}

TEST(MirtaxChild, WithoutQuotesTheChildIsRefused) {
  Scratch scratch;
  scratch.put("mark.sh", "echo ran > ran.txt\n");
  // What a shell leaves of mirtax /C="sh mark.sh": no quotes.
  Outcome run = runMirtax(scratch, {"/C=sh", "mark.sh"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.row(0).find("Invalid child process specified."), std::string::npos) << run.row(0);
  EXPECT_FALSE(fs::exists(scratch.drive() / "ran.txt"));
  EXPECT_EQ(run.item("int10:"), "int10: bios      int17: bios");
}

TEST(MirtaxChild, PrinterModeTakesCommandsFromThePrinterDevice) {
  Scratch scratch;
  scratch.put("prn.sh",
              "printf '\\377\\377LIST VERSION/'\n"
              "printf '\\377\\377ARE YOU THERE/' > \"$PCHOST_PRN\"\n");
  Outcome run = runMirtax(scratch, {"/i=lpt", childOption("sh prn.sh")});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.item("ica:"), kPresence);
  // The screen is not watched in printer mode: the command text shows.
  EXPECT_TRUE(run.screenHas("LIST VERSION/"));
  EXPECT_EQ(run.item("int10:"), "int10: bios      int17: bios");
}

TEST(MirtaxResident, InstallsAndCommandComTalksToIt) {
  Scratch scratch;
  fs::path shell = scratch.put("shell.sh", "printf '\\377\\377ARE YOU THERE/'\n");
  Outcome run = runMirtax(scratch, {}, {{"PCHOST_SHELL", shell.string()}});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_FALSE(run.dump.empty()) << run.errors;
  EXPECT_EQ(run.dump[0], "end: exit 0");
  EXPECT_TRUE(run.screenHas("MIRTAX Version 3.6"));
  EXPECT_TRUE(run.screenHas("Interrupt: 0010H"));
  EXPECT_TRUE(run.screenHas("Video Card: EGA"));
  EXPECT_EQ(run.item("ica:"), kPresence);
  // Still resident after COMMAND.COM has ended.
  EXPECT_EQ(run.item("int10:"), "int10: hooked      int17: bios");
}

TEST(MirtaxResident, TerminateCommandPutsTheVectorBack) {
  Scratch scratch;
  fs::path shell = scratch.put("shell.sh",
                               "printf '\\377\\377TERMINATE MIRTAX/'\n"
                               "printf '\\377\\377LIST VERSION/'\n");
  Outcome run = runMirtax(scratch, {}, {{"PCHOST_SHELL", shell.string()}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.screenHas("LUMENIX?! Resident Loader Utility MIRTAX now removed from memory."));
  EXPECT_EQ(run.item("tones:"), "tones: 1000/50");
  EXPECT_EQ(run.item("int10:"), "int10: bios      int17: bios");
  // After removal the commands reach the screen as text.
  EXPECT_FALSE(run.screenHas("3.6g"));
}

TEST(MirtaxResident, PrinterModeHooksInt17) {
  Scratch scratch;
  fs::path shell = scratch.put("shell.sh", "printf '\\377\\377ARE YOU THERE/' > \"$PCHOST_PRN\"\n");
  Outcome run = runMirtax(scratch, {"/I=LPT"}, {{"PCHOST_SHELL", shell.string()}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.screenHas("Interrupt: 0017H"));
  EXPECT_EQ(run.item("ica:"), kPresence);
  EXPECT_EQ(run.item("int10:"), "int10: bios      int17: hooked");
}

TEST(MirtaxResident, MonochromeAdapter) {
  Scratch scratch;
  fs::path shell = scratch.put("shell.sh", "printf '\\377\\377ARE YOU THERE/'\n");
  Outcome run =
      runMirtax(scratch, {}, {{"PCHOST_SHELL", shell.string()}, {"PCHOST_ADAPTER", "mono"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.dump.size() > 1 ? run.dump[1].substr(0, 8) : "", "mode: 07");
  EXPECT_TRUE(run.screenHas("Video Card: MONO"));
  EXPECT_EQ(run.item("ica:"), kPresence);
}

// A windowed image (rows 5-6, columns 10-19) whose menu is its two lines.
std::string fruitScreen() {
  std::string image = {0x53, 0x03, 5, 10, 6, 19, 0, 0, 0x29, 0, 0, 1};
  for (std::string line : {"Apples    ", "Pears     "})
    for (char c : line) image += {c, char(0x1F)};
  image += {5, 10, 6, 19};
  return image;
}

std::string exampleFile(const std::string& name) {
  return readFile(fs::path(PCHOST_SOURCE_DIR) / "examples/loader" / name);
}

TEST(MirtaxExamples, TheShellScriptGetsTheMenuChoiceAsKeys) {
  Scratch scratch;
  scratch.put("FRUIT.SQZ", fruitScreen());
  scratch.put("talk.sh", exampleFile("talk.sh"));
  Outcome run =
      runMirtax(scratch, {childOption("sh talk.sh FRUIT")}, {{"PCHOST_KEYS", "<Down><Enter>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.row(0).substr(0, 10), "Chosen: 02") << run.row(0);
  // Item 2, its number as the result string; the typed keys went to the script.
  EXPECT_EQ(run.item("ica:"), "ica: 02023032000000000000000000000000");
  EXPECT_EQ(run.item("keyboard:"), "keyboard:");
}

// demo.sh under the resident loader, interrupted with Ctrl-C while it waits
// on the scrolled-in page: the shell's terminal has its echo and line editing
// back, so the user sees what is typed next.
TEST(MirtaxExamples, TheDemoGivesTheTerminalBackWhenInterrupted) {
  Scratch scratch;
  scratch.put("demo.sh", exampleFile("demo.sh"));
  scratch.put("DEMO.LIB", exampleFile("DEMO.LIB"));
  Outcome run =
      runMirtax(scratch, {},
                {{"PCHOST_SHELL", "/bin/sh"},
                 {"PCHOST_KEYS", "sh demo.sh<Enter>s<C-c>stty -a > modes.txt<Enter>exit<Enter>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string modes = " " + readFile(scratch.drive() / "modes.txt");
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_NE(modes.find(" icanon "), std::string::npos) << modes;
}

class MirtaxCProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v cc >/dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    program = scratch.drive() / "result_area";
    std::string build = "cc -o '" + program.string() +
                        "' '" PCHOST_SOURCE_DIR "/examples/loader/result_area.c' 2>'" +
                        (scratch.path() / "cc.txt").string() + "'";
    ASSERT_EQ(std::system(build.c_str()), 0) << readFile(scratch.path() / "cc.txt");
  }
  Scratch scratch;
  fs::path program;
};

TEST_F(MirtaxCProgram, ReadsTheResultAreaFromPcMemory) {
  Outcome run = runMirtax(scratch, {"/C=\"./result_area send 'ARE YOU THERE'\""});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.screenHas("result number 0, text \"MIRTAX3.6g\"")) << run.row(0);
  run = runMirtax(scratch, {"/C=\"./result_area send 'VIDEO CARD'\""});
  EXPECT_TRUE(run.screenHas("result number 69, text \"EGA \"")) << run.row(0);
}

TEST_F(MirtaxCProgram, HandsOverAnImageInItsOwnBlock) {
  Outcome run = runMirtax(scratch, {"/C=\"./result_area from\""});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.row(11).substr(30, 20), "An image of my own. ") << run.row(11);
}

}  // namespace
}  // namespace mirtax::e2e
