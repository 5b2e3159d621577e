// DOS command links through whole runs of quillo FILE /DR: the command's
// output on the PC screen, its exit code, and the page afterwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/quillo/viewer_run_test.h"

namespace quillo::testing {
namespace {

const std::string kCommands = Lines({
    "!CATEGORY=MAIN \"Commands\"",
    " ~(SPECIAL,247)[echo quiet-run]Quiet~  ~(SPECIAL,247)[echo failing-run; exit 3]Failing~",
    " ~(SPECIAL,248)[echo waiting-run]Waiting~",
});

TEST(ViewerCommands, OutputShowsOnThePcScreenAndAFailingExitCodeWaitsForAKey) {
  ViewerRun run;
  // 247 runs without waiting, then selects the next link: Failing.
  ASSERT_EQ(
      run.show("CMD", kCommands, "<Enter><dump><Enter><dump>x<dump><End><Enter><dump>x<dump><Esc>"),
      0);
  DumpedScreen afterQuiet = run.dump(1);
  EXPECT_TRUE(afterQuiet.shows("═Commands═")) << afterQuiet.text();
  EXPECT_EQ(afterQuiet.inAttribute(0x5E), "Failing");

  // Exit code 3 is a failure: the output stays until a key is pressed.
  DumpedScreen failing = run.dump(2);
  EXPECT_TRUE(failing.shows("failing-run")) << failing.text();
  EXPECT_TRUE(failing.shows("Any key to return..")) << failing.text();
  EXPECT_TRUE(run.dump(3).shows("═Commands═")) << run.dump(3).text();

  // 248 always waits.
  DumpedScreen waiting = run.dump(4);
  EXPECT_TRUE(waiting.shows("waiting-run")) << waiting.text();
  EXPECT_TRUE(waiting.shows("Any key to return..")) << waiting.text();
  EXPECT_TRUE(run.dump(5).shows("═Commands═")) << run.dump(5).text();
}

// The shell of a SPECIAL 250 link, as a DOS user types in it: the version
// line at the start, a CD that holds for the next command, EXIT back.
TEST(ViewerCommands, TheDosShellKeepsItsDirectoryAndAnswersVer) {
  ViewerRun run;
  fs::create_directory(run.drive() / "WORK");
  ASSERT_EQ(run.show("SH", Lines({"!CATEGORY=MAIN \"Shell\"", " ~(SPECIAL,250)Shell~"}),
                     "<Enter><Enter><dump>cd work<Enter>echo made > made.txt<Enter>ver<Enter>"
                     "<dump>exit<Enter><dump><Esc>"),
            0);
  const DumpedScreen started = run.dump(1), inWork = run.dump(2);
  EXPECT_TRUE(started.shows("DOS shell - type EXIT to return" + std::string(49, ' ') + "\n" +
                            std::string(80, ' ') + "\nDOS Version 5.00 "))
      << started.text();
  EXPECT_FALSE(started.shows("not found")) << started.text();
  EXPECT_TRUE(inWork.shows("C:\\WORK >ver")) << inWork.text();
  EXPECT_TRUE(fs::exists(run.drive() / "WORK" / "made.txt"));
  EXPECT_TRUE(run.dump(3).shows("═Shell═")) << run.dump(3).text();
}

}  // namespace
}  // namespace quillo::testing
