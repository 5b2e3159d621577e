// Whole runs of build/quillo and build/mirtax against host names DOS cannot
// hold as they are: case twins, long names and names with blanks, command
// lines longer than a DOS command tail and working directories deeper than a
// DOS path.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_run.h"

namespace hostnames::e2e {
namespace {

using namespace pcrun;

// Source that compiles without errors; the tests that need a failing compile write a !FOO source
// instead.
const std::string& kSource = kTwoLinkedCategories;

// `levels` directories of eight characters below `top`, made; the deepest.
fs::path deepDirectory(const fs::path& top, int levels) {
  // Each name is "level" plus three digits, so it fills a DOS base name exactly and needs no
  // shortening. Counting from 100 keeps the digits at three, and each level adds nine characters
  // with its separator.
  fs::path deep = top;
  for (int i = 0; i < levels; ++i) deep /= "level" + std::to_string(100 + i);
  fs::create_directories(deep);
  return deep;
}

TEST(QuilloCaseTwins, SavesOfOneTwinLeaveTheOtherAlone) {
  Scratch scratch;
  // The two names stay separate files only on a host file system that tells case apart.
  writeFile(scratch.drive() / "X.HLS", "upper\r\n");
  writeFile(scratch.drive() / "x.hls", "lower\r\n");
  // The second run opens what the first one saved and types at the start again, which is why the
  // words end up in reverse order: "two one upper".
  for (const char* typed : {"one ", "two "}) {
    Outcome run =
        runQuillo(scratch, {"X.HLS"}, {{"PCHOST_KEYS", std::string(typed) + "<F2><A-x>"}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFile(scratch.drive() / "x.hls"), "lower\r\n");
  }
  // Only the first 15 characters, the length of the expected text, are compared, so whatever the
  // editor saves after that line does not matter.
  EXPECT_EQ(readFile(scratch.drive() / "X.HLS").substr(0, 15), "two one upper\r\n");

  // The other twin, named on the command line, is edited under its own name.
  Outcome twin =
      runQuillo(scratch, {"x.hls"}, {{"PCHOST_KEYS", "twin <F2><A-x>"}}, scratch.drive());
  EXPECT_EQ(twin.status, 0) << twin.errors;
  EXPECT_EQ(readFile(scratch.drive() / "x.hls").substr(0, 12), "twin lower\r\n");
  EXPECT_EQ(readFile(scratch.drive() / "X.HLS").substr(0, 15), "two one upper\r\n");
}

TEST(QuilloCaseTwins, ACompileReplacesOnlyTheHelpFileItWrites) {
  Scratch scratch;
  writeFile(scratch.drive() / "SOLAR.HLS", kSource);
  // Both possible outputs exist beforehand with different contents, so a write to the wrong twin
  // shows.
  writeFile(scratch.drive() / "SOLAR.HLP", "old upper");
  writeFile(scratch.drive() / "solar.hlp", "old lower");
  Outcome run = runQuillo(scratch, {"SOLAR.HLS", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(scratch.drive() / "SOLAR.HLP").substr(0, 3), "QV1");
  EXPECT_EQ(readFile(scratch.drive() / "solar.hlp"), "old lower");

  // Nor does a compile that fails touch the twin.
  writeFile(scratch.drive() / "SOLAR.HLS", "!CATEGORY=A\r\n!FOO\r\n");
  Outcome failed = runQuillo(scratch, {"SOLAR.HLS", "/d"});
  // Exit code 1 is a source that does not compile; the refusals further down, made before any
  // compile, give 2.
  EXPECT_EQ(failed.status, 1) << failed.errors;
  EXPECT_EQ(readFile(scratch.drive() / "solar.hlp"), "old lower");
}

TEST(QuilloShortNames, AFileNameWithBlanksOnTheCommandLineIsThatFile) {
  Scratch scratch;
  writeFile(scratch.drive() / "my help.hls", kSource);
  // If the name were split at its blank, this file would be compiled instead, and its !FOO would
  // turn the exit code to 1.
  writeFile(scratch.drive() / "help.hls", "!CATEGORY=A\r\n!FOO\r\n");  // not this one
  Outcome run = runQuillo(scratch, {"my help.hls", "/d"}, {}, scratch.drive());
  EXPECT_EQ(run.status, 0) << run.errors;
  // The output takes the source's short name: the blank is dropped, six characters are kept and ~1
  // is added. Comparing the whole listing also shows that no other file was left behind.
  EXPECT_EQ(scratch.driveEntries(), (Lines{"help.hls", "my help.hls", "myhelp~1.hlp"}));
  EXPECT_EQ(readFile(scratch.drive() / "myhelp~1.hlp").substr(0, 3), "QV1");
  EXPECT_EQ(readFile(scratch.drive() / "my help.hls"), kSource);
}

TEST(QuilloShortNames, TheFilePickerShowsALongNameAndTheEditorSavesIt) {
  Scratch scratch;
  writeFile(scratch.drive() / "NOTE.HLS", "note\r\n");
  writeFile(scratch.drive() / "averyverylongname.hls", "long\r\n");
  // The first dump is taken with the picker open, the second once the chosen file is in the
  // editor. The "!" then marks the text, so the save can be recognised.
  Outcome run = runQuillo(scratch, {"NOTE.HLS"},
                          {{"PCHOST_KEYS", "<F3><Enter><dump><Enter><dump>!<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string picker = readFile(scratch.path() / "dump.1");
  EXPECT_NE(picker.find("averyv~1.hls"), std::string::npos) << picker;
  EXPECT_NE(readFile(scratch.path() / "dump.2").find("C:AVERYV~1.HLS"), std::string::npos);
  // The editor knew the file as AVERYV~1.HLS, yet the save has to land in the long-named host
  // file.
  EXPECT_EQ(readFile(scratch.drive() / "averyverylongname.hls").substr(0, 7), "!long\r\n");
}

TEST(QuilloLongLines, AnOptionPastTheTailIsStillSeen) {
  Scratch scratch;
  writeFile(scratch.drive() / "GUIDE.HLS", kSource);
  // The filler option alone is 132 characters, more than the 127 bytes a DOS command tail can
  // hold, so /d lies wholly beyond it.
  Outcome run = runQuillo(scratch, {"GUIDE.HLS", "/Z" + std::string(130, 'z'), "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_FALSE(run.dump.empty());
  EXPECT_EQ(run.dump[0], "end: exit 0");  // compiled, not the workbench left by its keys
  // With no earlier help file to replace, the new one gets a lower-case host name, although the
  // source is GUIDE.HLS.
  EXPECT_EQ(readFile(scratch.drive() / "guide.hlp").substr(0, 3), "QV1");
}

TEST(QuilloLongLines, AFileNameLongerThanDosAllowsIsRefused) {
  Scratch scratch;
  // Fourteen levels come to 126 characters before the file name, well over 80 whatever the drive's
  // own path adds.
  fs::path deep = deepDirectory(scratch.drive(), 14);
  writeFile(deep / "X.HLS", kSource);
  Outcome run = runQuillo(scratch, {(deep / "X.HLS").string(), "/d"});
  EXPECT_EQ(run.status, 2) << run.errors;
  EXPECT_TRUE(run.errors.starts_with("File name too long (more than 80 characters): "))
      << run.errors;
  EXPECT_FALSE(fs::exists(deep / "x.hlp"));
}

TEST(QuilloLongLines, AWorkingDirectoryDeeperThanDosAllows) {
  Scratch scratch;
  // Eight names of eight and seven separators make 71, over the limit of 63; seven levels would
  // make 62 and fit.
  fs::path deep = deepDirectory(scratch.drive(), 8);  // 71 characters as a DOS path
  writeFile(deep / "X.HLS", kSource);
  Outcome refused = runQuillo(scratch, {"X.HLS", "/d"}, {}, deep);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.errors.find("DOS allows 63 for a directory"), std::string::npos)
      << refused.errors;
  EXPECT_FALSE(fs::exists(deep / "x.hlp"));

  // Without PCHOST_DRIVE_C the directory is drive C:'s root.
  Outcome run = runQuillo(scratch, {"X.HLS", "/d"}, {{"PCHOST_DRIVE_C", ""}}, deep);
  // File and directory are those of the refused run. Only the drive's root has moved, so the
  // directories above no longer count towards the DOS path.
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(deep / "x.hlp").substr(0, 3), "QV1");
}

TEST(MirtaxLongLines, AnOptionPastTheTailIsStillSeen) {
  Scratch scratch;
  scratch.put("prn.sh", "printf '\\377\\377ARE YOU THERE/' > \"$PCHOST_PRN\"\n");
  // /I=LPT stands last, behind 132 characters of filler, and the ica: item checked below shows
  // whether it was taken.
  Outcome run = runMirtax(scratch, {"/C=\"sh prn.sh\"", "/X" + std::string(130, 'x'), "/I=LPT"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.item("ica:"), "ica: 000A4D4952544158332E366700000000");
}

TEST(MirtaxLongLines, ALineLongerThanTheLoaderTakesIsRefused) {
  Scratch scratch;
  // The script's only effect is ran.txt, so its absence afterwards proves that the child was never
  // started.
  scratch.put("mark.sh", "echo ran > ran.txt\n");
  Outcome run = runMirtax(scratch, {"/C=\"sh mark.sh\"", "/X" + std::string(1100, 'x')});
  EXPECT_EQ(run.status, 2) << run.errors;
  EXPECT_EQ(run.errors, "Command line too long (more than 1024 characters).\n");
  EXPECT_FALSE(fs::exists(scratch.drive() / "ran.txt"));
}

}  // namespace
}  // namespace hostnames::e2e
