// Whole runs of build/quillo on the headless PC: the usage text, the title
// window, compiling from DOS with its exit codes and host messages, host
// paths as file names, and the example help source.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_run.h"
#include "tests/quillo/usage_text.h"

namespace quillo::e2e {
namespace {

using namespace pcrun;

// The source the tests use when they need a compilation without errors. The compile-and-run test
// also expects the viewer to show " Hello, more." from it, so a change to that text has to be
// matched there.
const std::string& kSource = kTwoLinkedCategories;

// The same lines are checked twice: on the screen, where each row is compared with the expected
// line padded, and on standard error, where they are compared unpadded.
TEST(QuilloRun, UsageTextIsExactAndAlsoLeftOnStandardError) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {"/?"});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_FALSE(run.dump.empty());
  EXPECT_EQ(run.dump[0], "end: exit 0");
  const Lines& expected = quillo::testing::kExpectedUsageLines;
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(run.row(r), padded(expected[r])) << r;
  // The row after the last expected one has to be blank, so an extra line of usage text on the
  // screen fails here.
  EXPECT_EQ(run.row(expected.size()), padded(""));
  EXPECT_EQ(run.errorLines(), expected);
}

TEST(QuilloRun, CompileWithoutFileNameSaysSoAndFails) {
  Scratch scratch;
  // Both letter cases and an option with a value are tried. In each case the option alone gives
  // status 1, with the message on the screen and on standard error.
  for (const char* option : {"/d", "/DR", "/w", "/W=site"}) {
    Outcome run = runQuillo(scratch, {option});
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.row(0), padded("No filename specified.")) << option;
    EXPECT_EQ(run.errorLines(), Lines{"No filename specified."}) << option;
  }
}

// The script takes dump.1 while the title window waits, uses x as the key that closes it, takes
// dump.2 in the workbench and leaves with Alt-X.
TEST(QuilloRun, TitleWindowThenTheWorkbenchUntilEXit) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {}, {{"PCHOST_KEYS", "<dump>x<dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  Lines title = splitLines(readFile(scratch.path() / "dump.1"));
  ASSERT_GT(title.size(), 30u);
  // Rows 8-17 (from 1) hold the window, columns 20-63; its inside starts at 21.
  EXPECT_EQ(title[3 + 7].substr(0, 19), std::string(19, ' '));
  // The frame characters take more than one byte each in UTF-8, so byte offsets after them don't
  // match columns. The rows with a frame are searched with find, while substr is kept for text
  // that has none before it.
  EXPECT_NE(title[3 + 9].find("║            "
                              " The Quillo 4.1 "
                              "              ║"),
            std::string::npos)
      << title[3 + 9];
  EXPECT_NE(title[3 + 10].find("║ Creating interactive hypertext documents ║"), std::string::npos)
      << title[3 + 10];
  EXPECT_NE(title[3 + 14].find("║             Any key to start..           ║"), std::string::npos)
      << title[3 + 14];
  // Column c (from 0) starts at digit 2 * c, so offset 38 with length 4 covers columns 19 and 20,
  // which are 20 and 21 counted from 1.
  EXPECT_EQ(title[29 + 9].substr(38, 4), "1E1E");  // messages colour, row 10 column 20-21

  // A key opens the menu bar and the editor on an unnamed text.
  Lines workbench = splitLines(readFile(scratch.path() / "dump.2"));
  ASSERT_GT(workbench.size(), 30u);
  EXPECT_EQ(workbench[3].substr(0, 30), "    Edit    Run    Display    ");
  EXPECT_NE(workbench[5].find("NONAME.HLS"), std::string::npos) << workbench[5];
  EXPECT_NE(workbench[27].find(" F1-Help  F2-Save  F3-Load"), std::string::npos) << workbench[27];
  // eXit clears the screen and writes the program's name.
  EXPECT_EQ(run.row(0), padded(" The Quillo 4.1 "));
  // Row 9 held the window's title in the first dump, so finding it blank shows that the screen was
  // cleared and not just written over at the top.
  EXPECT_EQ(run.row(9), padded(""));
}

// The cases set the adapter, the mono option and the colour option against each other. The last
// value of the /c list colours the window: 79 is 0x4F, hence "4F4F". With /m as well the result is
// "7070", so mono wins over colours given explicitly.
TEST(QuilloRun, MonoDisplayOrMonoOptionGivesTheTitleWindowTheMonoColours) {
  Scratch scratch;
  const Environment mono = {{"PCHOST_ADAPTER", "mono"}, {"PCHOST_KEYS", "<dump>x"}};
  struct Case {
    Lines args;
    Environment env;
    std::string attributes;
  };
  const Case cases[] = {
      {{}, {{"PCHOST_KEYS", "<dump>x"}}, "1E1E"},
      {{"/m"}, {{"PCHOST_KEYS", "<dump>x"}}, "7070"},
      {{}, mono, "7070"},
      {{"/c0:0:0:0:0:79"}, {{"PCHOST_KEYS", "<dump>x"}}, "4F4F"},
      {{"/c0:0:0:0:0:79", "/m"}, {{"PCHOST_KEYS", "<dump>x"}}, "7070"},
  };
  for (const Case& c : cases) {
    runQuillo(scratch, c.args, c.env);
    Lines title = splitLines(readFile(scratch.path() / "dump.1"));
    ASSERT_GT(title.size(), 40u);
    // These are the same two cells as in the title window test: row 10, columns 20 and 21, counted
    // from 1.
    EXPECT_EQ(title[29 + 9].substr(38, 4), c.attributes) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(QuilloRun, SuccessfulCompilationExitsWithZeroAndLeavesTheHelpFile) {
  Scratch scratch;
  writeFile(scratch.drive() / "GUIDE.HLS", kSource);
  // The name is given in lower case and without an extension, yet GUIDE.HLS is found. The help
  // file appears on the host with a lower-case name, which the directory listing below depends on.
  Outcome run = runQuillo(scratch, {"guide", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  // Nothing at all may be written to standard error, so a warning would fail this test even though
  // the exit code stayed 0.
  EXPECT_EQ(run.errors, "");
  ASSERT_FALSE(run.dump.empty());
  EXPECT_EQ(run.dump[0], "end: exit 0");
  EXPECT_EQ(scratch.driveEntries(), (Lines{"GUIDE.HLS", "guide.hlp"}));
  EXPECT_EQ(readFile(scratch.drive() / "guide.hlp").substr(0, 3), "QV1");
  // The screen as it was before the compilation.
  for (size_t r = 0; r < 25; ++r) EXPECT_EQ(run.row(r), padded("")) << r;
}

TEST(QuilloRun, FailedCompilationExitsWithOneAndReportsFileLineAndIncludeChain) {
  Scratch scratch;
  writeFile(scratch.drive() / "MAIN.HLS",
            "!CATEGORY=INTRO\r\n"
            " Some text.\r\n"
            "!INCLUDE PARTS\r\n"
            " More text.\r\n");
  writeFile(scratch.drive() / "PARTS.HLS", "!INCLUDE DEEP.HLS\r\n");
  writeFile(scratch.drive() / "DEEP.HLS",
            "!PAGE 2\r\n"
            " A link to ~(NOPE)nowhere~.\r\n");
  Outcome run = runQuillo(scratch, {"MAIN.HLS", "/d"});
  EXPECT_EQ(run.status, 1) << run.errors;
  const std::string drive = scratch.drive().string();
  EXPECT_EQ(run.errorLines(), (Lines{drive + "/DEEP.HLS:2: Category NOPE not found",
                                     drive + "/PARTS.HLS:1: included from here",
                                     drive + "/MAIN.HLS:3: included from here"}));
  // Only the three sources may be left, so a failed compilation must not leave a help file behind.
  EXPECT_EQ(scratch.driveEntries(), (Lines{"DEEP.HLS", "MAIN.HLS", "PARTS.HLS"}));
}

TEST(QuilloRun, ErrorsInTheMainSourceAndAMissingSource) {
  Scratch scratch;
  writeFile(scratch.drive() / "BAD.HLS", "!CATEGORY=A\r\n!WINDOW 1 1 90 25\r\n");
  Outcome bad = runQuillo(scratch, {"bad.hls", "/d"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.errorLines(),
            Lines{scratch.drive().string() + "/BAD.HLS:2: !WINDOW x1 y1 x2 y2 (range: 1 1 80 25)"});
  EXPECT_EQ(scratch.driveEntries(), Lines{"BAD.HLS"});

  Outcome missing = runQuillo(scratch, {"nothere", "/d"});
  EXPECT_EQ(missing.status, 1);
  // A source that cannot be found is reported under the program's name, without a host path or
  // line number. The name appears as it was searched for, in capitals and with .HLS added.
  EXPECT_EQ(missing.errorLines(), Lines{"quillo: File not found: NOTHERE.HLS"});
}

// However the key script ends, a failed compilation ends with its exit code
// and its message; the script's last steps are carried out on the way.
TEST(QuilloRun, AFailedCompilationReportsItselfWhateverTheScriptEndsWith) {
  Scratch scratch;
  writeFile(scratch.drive() / "BAD.HLS", "!CATEGORY=A\r\n!WINDOW 1 1 90 25\r\n");
  const Lines expected = {scratch.drive().string() +
                          "/BAD.HLS:2: !WINDOW x1 y1 x2 y2 (range: 1 1 80 25)"};
  struct Case {
    const char* keys;
    // The number of dumps the script asks for, which is the number of dump files that must exist
    // after the run.
    int dumps;
  } cases[] = {{"<dump>", 1}, {"<idle>", 0}, {"x<dump>", 1}, {"<dump><idle><dump>", 2}};
  for (const Case& c : cases) {
    // The cases share one scratch folder, so dumps from the case before are removed first.
    // Otherwise the existence checks below could be met by old files.
    for (int k = 1; k <= 2; ++k) fs::remove(scratch.path() / ("dump." + std::to_string(k)));
    Outcome run = runQuillo(scratch, {"BAD.HLS", "/d"}, {{"PCHOST_KEYS", c.keys}});
    EXPECT_EQ(run.status, 1) << c.keys;
    EXPECT_EQ(run.item("end:"), "end: exit 1") << c.keys;
    EXPECT_EQ(run.errorLines(), expected) << c.keys;
    // Both numbers are checked for presence and for absence. For "x<dump>", dump.1 must exist and
    // dump.2 must not.
    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(fs::exists(scratch.path() / ("dump." + std::to_string(k))), k <= c.dumps)
          << c.keys << " dump " << k;
  }
  // A dump taken while the error box waits shows it.
  Outcome shown = runQuillo(scratch, {"BAD.HLS", "/d"}, {{"PCHOST_KEYS", "<dump>"}});
  EXPECT_EQ(shown.status, 1);
  EXPECT_NE(readFile(scratch.path() / "dump.1").find("range: 1 1 80 25)   <Esc>"),
            std::string::npos);
}

TEST(QuilloRun, WarningsGoToStandardErrorAndTheCompilationSucceeds) {
  Scratch scratch;
  writeFile(scratch.drive() / "W.HLS", "!CATEGORY=A \"A\"\r\n Text\r\n  !Page 2\r\n");
  Outcome run = runQuillo(scratch, {"W.HLS", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errorLines(),
            Lines{scratch.drive().string() +
                  "/W.HLS:3: warning: !PAGE after blanks is text, not a directive"});
  EXPECT_EQ(readFile(scratch.drive() / "w.hlp").substr(0, 3), "QV1");
}

TEST(QuilloRun, HostAbsolutePathIsTakenAsTheFileName) {
  Scratch scratch;
  fs::path source = scratch.drive() / "guide.hls";
  writeFile(source, kSource);
  // Drive C: is the host's root: the host path is the DOS path.
  Outcome run = runQuillo(scratch, {source.string(), "/d"}, {{"PCHOST_DRIVE_C", ""}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(scratch.drive() / "guide.hlp").substr(0, 3), "QV1");

  // An error names the host file.
  writeFile(source, "!CATEGORY=A\r\n!FOO\r\n");
  Outcome failed = runQuillo(scratch, {source.string(), "/d"}, {{"PCHOST_DRIVE_C", ""}});
  EXPECT_EQ(failed.status, 1);
  Lines lines = failed.errorLines();
  ASSERT_FALSE(lines.empty()) << failed.errors;
  // Only the start of the line is compared, so the test does not fix what follows the message.
  EXPECT_TRUE(lines[0].starts_with(source.string() + ":2: Command not recognised:")) << lines[0];
}

TEST(QuilloRun, CompileAndRunCompilesAndShowsTheHelpFile) {
  Scratch scratch;
  writeFile(scratch.drive() / "GUIDE.HLS", kSource);
  Outcome run = runQuillo(scratch, {"GUIDE.HLS", "/dr"}, {{"PCHOST_KEYS", "<dump><Esc>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(scratch.drive() / "guide.hlp").substr(0, 3), "QV1");
  Lines shown = splitLines(readFile(scratch.path() / "dump.1"));
  std::string screen;
  // The 25 text rows are joined with line breaks, so a match cannot run from the end of one row
  // into the next.
  for (size_t r = 3; r < 28 && r < shown.size(); ++r) screen += shown[r] + "\n";
  EXPECT_NE(screen.find(" Hello, more."), std::string::npos) << screen;
  // Without keys the viewer is left at once and the run still ends normally.
  Outcome unattended = runQuillo(scratch, {"GUIDE.HLS", "/dr"});
  EXPECT_EQ(unattended.status, 0) << unattended.errors;
  EXPECT_EQ(unattended.dump.at(0), "end: exit 0");
}

TEST(QuilloRun, TheExampleCompiles) {
  Scratch scratch;
  // The examples are compiled from copies, so the help file is written to the scratch folder and
  // not into the source tree.
  for (const char* name : {"SOLAR.HLS", "SOLARINC.HLS"})
    fs::copy_file(fs::path(PCHOST_SOURCE_DIR) / "examples" / name, scratch.drive() / name);
  Outcome run = runQuillo(scratch, {"SOLAR.HLS", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readFile(scratch.drive() / "solar.hlp").substr(0, 3), "QV1");
}

}  // namespace
}  // namespace quillo::e2e
