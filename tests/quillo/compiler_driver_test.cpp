// The compile driver: the compile window, include files and the include
// status, conditions, output names, syntax checks, interruption with Esc,
// and that no failure leaves a help file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "quillo/ui/colours.h"
#include "tests/quillo/compiler_test_machine.h"

namespace quillo::testing {
namespace {

// Repeats one source line n times, each copy ended with CR LF, so the line count of a source can
// be set exactly. Several tests below need that, since the keyboard is checked once in 16 source
// lines.
std::string Rows(int n, std::string_view text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(text) + "\r\n";
  return s;
}

// Pages of 20 rows without runs: 20 x 71 bytes of text each.
std::string ManyPages(int pages) {
  // The category line opens page 1, so only later pages get a "!PAGE" line. A source of p pages is
  // then 1 + 20p + (p - 1) = 21p lines: 42 for two pages, 63 for three, 630 for thirty. The tests
  // that count keyboard checks depend on this sum.
  std::string s = "!CATEGORY=A\r\n";
  std::string row;
  for (int i = 0; i < 7; ++i) row += "abcdefghij";
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) s += "!PAGE " + std::to_string(p) + "\r\n";
    s += Rows(20, row);
  }
  return s;
}

TEST(CompileWindow, ShowsNamesCountersAndTheEnd) {
  CompilerMachine m;
  CompileResult r = m.compileText(
      Lines({"!CATEGORY=One", "a", "b", "!PAGE 2", "c", "!CATEGORY=Two", "d", "e", "f", "g"}));
  ASSERT_EQ(r.status, 0) << r.message;
  std::string top = m.screenText(5, 20, 61);
  EXPECT_NE(top.find(" Compiling to Disk"), std::string::npos) << top;
  EXPECT_EQ(m.windowRow(2), " Output to  T.HLP");
  EXPECT_EQ(m.windowRow(3), " Compiling  T.HLS");
  // Directives count as lines: three "!" lines and seven text lines make 10. The page count of 3
  // is two pages in One and one in Two, as a category starts a page of its own.
  EXPECT_EQ(m.windowRow(6), "   Lines compiled = 10");
  EXPECT_EQ(m.windowRow(7), "       Categories = 2");
  EXPECT_EQ(m.windowRow(8), "            Pages = 3");
  EXPECT_EQ(m.windowRow(4), "        File size = " + std::to_string(m.get("t.hlp").size()));
  EXPECT_EQ(m.windowRow(11), " Done. Any key..");
  EXPECT_EQ(m.pc->bios().cursor(0).row, 25) << "the cursor is out of sight";
  // Row and column count from 1 here, with 80 cells of two bytes to a row: row 10, column 30 is at
  // 9 * 160 + 29 * 2 = 1498. The attribute is the high byte of the cell, hence the shift.
  uint16_t cell = m.pc->memory().word(0xB800, uint16_t((10 - 1) * 160 + (30 - 1) * 2));
  EXPECT_EQ(cell >> 8, Colour(Role::compileWindow));
}

TEST(CompileWindow, ASyntaxCheckSaysSo) {
  CompilerMachine m;
  CompileResult r = m.compileText(Lines({"!CATEGORY=One", "a"}), true);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_NE(m.screenText(5, 20, 61).find(" SYNTAX CHECK ONLY "), std::string::npos);
  EXPECT_EQ(m.windowRow(2), " Output to  (t.hlp)");
  EXPECT_EQ(m.windowRow(4), "") << "no file size in a syntax check";
  EXPECT_EQ(m.windowRow(11), " Syntax OK. Any key..");
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls"}));
}

TEST(CompileWindow, AnErrorInTheScanningPass) {
  CompilerMachine m;
  // The error box waits for a key. Without one queued the fake keyboard would stop the machine
  // before compile() returned.
  m.fe.keys.push_back(kEscKey);
  // The scanning pass fails at its third category: its window is on the screen.
  m.put("t.hls", Lines({"!CATEGORY=One", "!CATEGORY=Two", "!CATEGORY=One"}));
  m.compile("T");
  EXPECT_EQ(m.windowRow(10), " Error at line 3");
  EXPECT_EQ(m.windowRow(11), " in T.HLS");
  EXPECT_NE(m.screenText(5, 20, 61).find(" Compiling to Disk"), std::string::npos);
}

TEST(CompileWindow, ShowsTheScannedCategoryOnItsRow) {
  CompilerMachine m;
  m.fe.onPoll = [&](int poll) {
    if (poll == 1) {
      EXPECT_EQ(m.windowRow(10), " Scanning category names..");
      EXPECT_EQ(m.windowRow(11), "  2. SECOND");
    }
  };
  // Two category lines and 14 remarks are exactly 16 lines, so each pass checks the keyboard once,
  // at its last line. Poll 1 therefore falls in the scanning pass after the second category was
  // met, while its name is still on the window.
  CompileResult r = m.compileText("!CATEGORY=First\r\n!CATEGORY=Second\r\n" + Rows(14, "!REM"));
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_GE(m.fe.pollCount, 2);
}

struct IncludeTest : ::testing::Test {
  CompilerMachine m;
  void SetUp() override {
    m.put("t.hls", Lines({"!CATEGORY=A", "one", "!. comment", "!REM x", "two", "three",
                          "!INCLUDE inc", "after"}));
  }
};

TEST_F(IncludeTest, AnErrorInAnIncludeFileIsReportedThere) {
  m.put("inc.hls", Lines({"four", "five", "~(Nope)x~"}));
  CompileResult r = m.compileFailing("t");
  EXPECT_EQ(r.message, "Category NOPE not found");
  EXPECT_EQ(r.status, 1);
  const CompileDiagnostic& d = LastCompileDiagnostic();
  EXPECT_EQ(d.file.view(), "C:\\INC.HLS");
  EXPECT_EQ(d.line, 3u);
  ASSERT_EQ(d.includedFrom.size(), 1u);
  EXPECT_EQ(d.includedFrom[0].file.view(), "C:\\T.HLS");
  EXPECT_EQ(d.includedFrom[0].line, 7u);
  EXPECT_EQ(m.windowRow(6), " Include file status:");
  EXPECT_EQ(m.windowRow(7), " Line 7     T.HLS");
  EXPECT_EQ(m.windowRow(10), " Error at line 3");
  EXPECT_EQ(m.windowRow(11), " in INC.HLS");
  // The message box: the file, then the line and the message.
  std::string screen;
  // The rows are joined before the search, so the test holds wherever in rows 19 to 22 the box
  // puts its lines.
  for (int row = 19; row <= 22; ++row) screen += m.screenText(row) + "\n";
  EXPECT_NE(screen.find("\xBA File: INC.HLS "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\xBA Line 3. Category NOPE not found   <Esc> \xBA"), std::string::npos)
      << screen;
}

TEST_F(IncludeTest, LinesGoOnAfterTheIncludeAndAfterEndInIt) {
  m.put("inc.hls", Lines({"four", "!END.", "never"}));
  CompileResult r = m.compile("T.HLS");
  ASSERT_EQ(r.status, 0) << r.message;
  HelpFileContents c;
  std::vector<uint8_t> file = m.bytes("t.hlp");
  ASSERT_EQ(ReadHelpFile(file, c), HelpFileFault::none);
  HelpPage page;
  ASSERT_EQ(ReadPage(PageBytes(file, c, 1), page), HelpFileFault::none);
  std::string rows;
  // Flattens the page to one string, with a bar at each row start and other kinds of item left
  // out. A lost, extra or misplaced row then shows in a single comparison.
  WalkPageBody(page.body, [&](const PageItem& i) {
    if (i.kind == PageItem::Kind::rowStart) rows += '|';
    if (i.kind == PageItem::Kind::character) rows += char(i.value);
  });
  EXPECT_EQ(rows, "|one|two|three|four|after");
  // The counter runs across files and includes comments and directives: 8 lines of T.HLS and 2 of
  // INC.HLS, up to and including "!END.". The line "never" is not read, so it does not count.
  EXPECT_EQ(m.windowRow(6), "   Lines compiled = 10");
}

TEST_F(IncludeTest, EndInTheMainSourceEndsTheCompilation) {
  // The last line would be an error if it were read, as a "~" must be followed by "(". Status 0
  // thus shows that reading stopped at "!end.", which also shows that directives may be in lower
  // case.
  m.put("t.hls", Lines({"!CATEGORY=A", "one", "!end.", "~broken"}));
  CompileResult r = m.compile("T.HLS");
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_TRUE(m.exists("t.hlp"));
}

TEST_F(IncludeTest, AFifthNestedIncludeIsRefused) {
  m.put("t.hls", Lines({"!CATEGORY=A", "!INCLUDE i1"}));
  for (int i = 1; i <= 5; ++i)
    m.put("i" + std::to_string(i) + ".hls", Lines({"x", "!INCLUDE i" + std::to_string(i + 1)}));
  CompileResult r = m.compileFailing("T.HLS");
  EXPECT_EQ(r.message, "Too many nested include files");
  EXPECT_EQ(r.status, 1);
  const CompileDiagnostic& d = LastCompileDiagnostic();
  EXPECT_EQ(d.file.view(), "C:\\I4.HLS");
  EXPECT_EQ(d.line, 2u);
  ASSERT_EQ(d.includedFrom.size(), 4u);
  // The chain runs from the innermost includer outwards: I3, I2, I1, T. The window lists the same
  // chain the other way round, from T.HLS down, on rows 7 to 9.
  EXPECT_EQ(d.includedFrom[0].file.view(), "C:\\I3.HLS");
  EXPECT_EQ(d.includedFrom[3].file.view(), "C:\\T.HLS");
  EXPECT_EQ(m.windowRow(7), " Line 2     T.HLS");
  EXPECT_EQ(m.windowRow(8), " Line 2     I1.HLS");
  EXPECT_EQ(m.windowRow(9), " Line 2     I2.HLS");
}

TEST_F(IncludeTest, AnIncludeInASubdirectory) {
  m.put("sub/part.hls", Lines({"four"}));
  // Blanks before the name are skipped and the name ends at the next blank, so the trailing words
  // are ignored. The backslash path reaches sub/part.hls on the host.
  m.put("t.hls", Lines({"!CATEGORY=A", "!INCLUDE   sub\\part  trailing words"}));
  CompileResult r = m.compile("T.HLS");
  EXPECT_EQ(r.status, 0) << r.message;
}

TEST(Conditions, OnlyTheInnermostLevelCounts) {
  CompilerMachine m;
  CompileResult r = m.compileText(Lines({
      "!CATEGORY=A",
      "!DEFINE a",
      "!IF B",
      "!if a",
      "inner",  // compiled: only the innermost flag counts
      "!ENDIF",
      "hidden",
      "!ELSE",
      "shown",
      "!ELSE",
      "hidden",
      "!ENDIF",
      "!IF C",  // left open at the end: not reported
      "hidden",
  }));
  ASSERT_EQ(r.status, 0) << r.message;
  HelpFileContents c;
  std::vector<uint8_t> file = m.bytes("t.hlp");
  ASSERT_EQ(ReadHelpFile(file, c), HelpFileFault::none);
  HelpPage page;
  ASSERT_EQ(ReadPage(PageBytes(file, c, 1), page), HelpFileFault::none);
  std::string rows;
  WalkPageBody(page.body, [&](const PageItem& i) {
    if (i.kind == PageItem::Kind::rowStart) rows += '|';
    if (i.kind == PageItem::Kind::character) rows += char(i.value);
  });
  // "inner" passes because A is defined, although the "!IF B" around it is false. The "!ENDIF"
  // brings back B's false flag, the first "!ELSE" turns it on for "shown", and the second turns it
  // off again.
  EXPECT_EQ(rows, "|inner|shown");
}

TEST(Conditions, TheScanningPassSeesNoDefines) {
  CompilerMachine m;
  // In the scanning pass every "!IF" is false, so B is not a link target.
  CompileResult r = m.compileTextFailing(
      Lines({"!CATEGORY=A", "!DEFINE X", "!IF X", "!CATEGORY=B", "!ENDIF", "~(B)b~"}));
  EXPECT_EQ(r.message, "Category B not found");
}

TEST(OutputNames, TheHelpFileIsNamedAfterTheSource) {
  // The extension is replaced whatever it was. The last case has a dot in the directory name,
  // which must not be taken for the start of an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"FOO", "foo.hlp"},
      {"FOO.HLS", "foo.hlp"},
      {"FOO.X", "foo.hlp"},
      {"DIR.X\\FOO", "dir.x/foo.hlp"},
  };
  for (auto [source, help] : cases) {
    CompilerMachine m;
    std::string host = pc::lowerAscii(source);
    for (char& c : host)
      if (c == '\\') c = '/';
    // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole name is searched. For
    // "dir.x/foo" the search starts at 6, past the directory's dot, and ".hls" is added.
    if (host.find('.', host.rfind('/') + 1) == std::string::npos) host += ".hls";
    m.put(host, Lines({"!CATEGORY=A"}));
    CompileResult r = m.compile(source);
    EXPECT_EQ(r.status, 0) << source << ": " << r.message;
    EXPECT_TRUE(m.exists(help)) << source;
    // Just the source and the help file: no scratch file is left behind.
    EXPECT_EQ(m.files().size(), 2u) << source;
  }
}

TEST(OutputFiles, ASuccessfulCompilationReplacesTheOldHelpFile) {
  CompilerMachine m;
  m.put("t.hlp", "old");
  // This is the name the scratch file has in the tests below. Here it is taken, so the compiler
  // must use another one and leave this file as it was.
  m.put("t.$00", "somebody's file");
  CompileResult r = m.compileText(Lines({"!CATEGORY=A", "x"}));
  ASSERT_EQ(r.status, 0) << r.message;
  HelpFileContents c;
  EXPECT_EQ(ReadHelpFile(m.bytes("t.hlp"), c), HelpFileFault::none);
  EXPECT_EQ(m.get("t.$00"), "somebody's file");
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls", "t.hlp", "t.$00"}));
}

TEST(OutputFiles, ASyntaxCheckNeverTouchesTheHelpFile) {
  CompilerMachine m;
  m.put("t.hlp", "old");
  EXPECT_EQ(m.compileText(Lines({"!CATEGORY=A", "x"}), true).status, 0);
  EXPECT_EQ(m.get("t.hlp"), "old");
  m.compileTextFailing(Lines({"!CATEGORY=A", "~x"}), true);
  EXPECT_EQ(m.get("t.hlp"), "old");
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls", "t.hlp"}));
  EXPECT_EQ(CurrentHelpFile().view(), "");
}

TEST(OutputFiles, AnErrorAfterPagesWereWrittenKeepsTheOldHelpFile) {
  CompilerMachine m;
  m.put("t.hlp", "old");
  // The scratch file is gone once the compilation has failed, so its size is sampled at the
  // keyboard checks and the largest value kept.
  size_t scratchSeen = 0;
  m.fe.onPoll = [&](int) {
    if (m.exists("t.$00")) scratchSeen = std::max<size_t>(scratchSeen, m.get("t.$00").size());
  };
  // Forty pages hold about 40 * 1420 = 56800 bytes of text, well over the 32768 asked for below.
  // The faulty line comes last, when much of the output is already on disk.
  CompileResult r = m.compileTextFailing(ManyPages(40) + "~x\r\n");
  EXPECT_EQ(r.message, "( expected");
  EXPECT_GT(scratchSeen, 32768u) << "the file was being written";
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls", "t.hlp"})) << "only the scratch file goes";
  EXPECT_EQ(m.get("t.hlp"), "old");
}

TEST(OutputFiles, EscThenEscInTheCompilePassAborts) {
  CompilerMachine m;
  std::string source = ManyPages(30);  // 630 lines: 39 keyboard checks a pass
  m.fe.atPoll[39 + 30] = {kSpaceKey};
  m.fe.keys = {kEscKey, kEscKey};  // the prompt's answer, then the error box
  size_t scratchSize = 0;
  m.fe.onPoll = [&](int poll) {
    if (poll == 39 + 30) scratchSize = m.exists("t.$00") ? m.get("t.$00").size() : 0;
  };
  m.put("t.hls", source);
  CompileResult r = m.compile("T");
  EXPECT_EQ(r.message, "Aborted.");
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_GT(scratchSize, 0u);
  EXPECT_EQ(LastCompileDiagnostic().line, 30u * 16u);
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls"}));
}

TEST(OutputFiles, EscThenAnotherKeyGoesOn) {
  CompilerMachine m;
  m.fe.atPoll[1] = {kEscKey};
  m.fe.keys = {kSpaceKey};
  std::string promptSeen;
  m.fe.onPoll = [&](int poll) {
    if (poll == 2) promptSeen = m.windowRow(11);
  };
  CompileResult r = m.compileText(ManyPages(3));  // 3 keyboard checks a pass
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_TRUE(m.fe.keys.empty()) << "the prompt waited for a key";
  EXPECT_EQ(promptSeen.find("Interrupt"), std::string::npos) << "the prompt was erased";
  EXPECT_TRUE(m.exists("t.hlp"));
}

TEST(OutputFiles, ThePromptAsksAboutEsc) {
  CompilerMachine m;
  m.fe.atPoll[1] = {kSpaceKey};
  // The machine stops at the prompt's key read: the prompt is on the screen.
  EXPECT_THROW(m.compileText(ManyPages(2)), pc::MachineStop);
  EXPECT_EQ(m.windowRow(11), " Interrupt. <Esc> to abort");
}

// A compilation in a child process whose files may grow to `limit` bytes,
// as on a disk that is full then. Returns "status message" or a failure note.
std::string CompileWithFileLimit(CompilerMachine& m, rlim_t limit) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  // The limit is set in a child because a lowered hard limit can't be raised again without
  // privileges, and it would hold for the tests that follow. The child's memory is a copy, so
  // m.fe.keys is unchanged here, but the files it writes are on the shared disk and the caller can
  // look at them.
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the compiler can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    m.fe.keys = {kEscKey};
    std::string out;
    // Nothing may be thrown out of the child: it would unwind into the test runner and go on with
    // the remaining tests in a second process.
    try {
      CompileResult result = m.compile("T.HLS");
      out = std::to_string(result.status) + " " + result.message;
    } catch (...) {
      out = "stopped";
    }
    ssize_t ignored = write(pipeEnds[1], out.data(), out.size());
    (void)ignored;
    // Leaves without destructors, exit handlers or a flush of stdio buffers copied from the
    // parent, which belong to the parent alone.
    _exit(0);
  }
  // The parent's copy of the write end must be closed first, or the read loop would never see the
  // end of the pipe.
  close(pipeEnds[1]);
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    got.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int wstatus = 0;
  // Waits only after the pipe is drained, so the child can't be stuck on a full pipe, and reaps it
  // so that no zombie stays.
  waitpid(child, &wstatus, 0);
  return got;
}

TEST(OutputFiles, AFullDiskLeavesNoHelpFile) {
  CompilerMachine m;
  m.put("t.hls", ManyPages(30));
  // The source makes about 30 * 1420 = 42600 bytes of text, so both small limits are met midway.
  // At 20000 a write is cut short: some of its bytes are taken, but not all.
  EXPECT_EQ(CompileWithFileLimit(m, 20000), "101 Disk full writing T.HLP");
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls"}));
  // A limit at a chunk's end: the next write takes nothing, which is a full
  // disk too.
  EXPECT_EQ(CompileWithFileLimit(m, 16384), "101 Disk full writing T.HLP");
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls"}));
  // Room for everything: the same source compiles.
  EXPECT_EQ(CompileWithFileLimit(m, 10'000'000), "0 ");
  EXPECT_TRUE(m.exists("t.hlp"));
}

}  // namespace
}  // namespace quillo::testing
