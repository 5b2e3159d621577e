// Every error of the help source language: its exact message, its status
// code and the line it is reported at; the first error ends the compilation
// and leaves the help file of an earlier compilation as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/quillo/compiler_test_machine.h"

namespace quillo::testing {
namespace {

// Feeds the compiler faulty sources and compares the message, status and line it reports. Small
// generators build the sources that have to reach a limit, and a table of cases runs through one
// parameterised test with a new machine for each. The tests after the table cover what a single
// row cannot: which of two errors is reported first, the page limit, and files that are missing or
// cannot be opened, created or replaced.
std::string Repeat(std::string_view line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(line) + "\r\n";
  return s;
}

std::string Numbered(std::string_view prefix, int n, std::string_view suffix = "") {
  std::string s;
  for (int i = 1; i <= n; ++i)
    s += std::string(prefix) + std::to_string(i) + std::string(suffix) + "\r\n";
  return s;
}

// 23 rows of 70 characters without runs (71 bytes each in the file).
std::string FullFrame() {
  // 23 rows are as many as the default window of 25 lines holds, and a 24th would give "Too many
  // lines" instead of the overlay error. Neighbouring characters differ, so nothing is shortened
  // to a run and the frame takes 23 * 71 = 1633 bytes.
  std::string row;
  for (int i = 0; i < 7; ++i) row += "abcdefghij";
  return Repeat(row, 23);
}

// The line counts from 1 in the source, and the message is the full text before any cut.
struct ErrorCase {
  const char* what;
  std::string source;
  std::string message;
  int status;
  uint32_t line;
};

std::vector<ErrorCase> Cases() {
  const std::string cat = "!CATEGORY=A\r\n";
  return {
      // Conditions, defines, includes, unknown directives.
      {"if nesting", Repeat("!IF X", 17), "Too many nested !if's", 1, 17},
      {"else without if", Lines({"!ELSE"}), "!if not open", 1, 1},
      {"endif without if", Lines({"!IF X", "!ENDIF", "!ENDIF"}), "!if not open", 1, 3},
      {"define too long", Lines({"!DEFINE NINECHARS"}), "!define name too long", 1, 1},
      {"too many defines", Numbered("!DEFINE D", 65), "Too many !define's", 1, 65},
      {"not a directive", cat + Lines({"!IFDEF X"}), "Command not recognised: \r\n !IFDEF X", 1, 2},
      {"pages taken for page", cat + Lines({"!pages 2"}), " !Page0 (should be !Page2)", 4, 2},
      {"include missing", Lines({"!INCLUDE nope"}), "File not found: NOPE.HLS", 255, 1},
      // Categories.
      {"too many categories", Numbered("!CATEGORY=C", 255), "Too many categories", 5, 255},
      {"no equals sign", Lines({"!CATEGORY Intro"}), "!CATEGORY=... expected", 5, 1},
      {"invalid name", Lines({"!CATEGORY = in-valid"}),
       "!CATEGORY=IN-VALID invalid name. Use A..Z,0..9", 5, 1},
      {"empty name", Lines({"!CATEGORY="}), "!CATEGORY= invalid name. Use A..Z,0..9", 5, 1},
      {"reserved name", Lines({"!CATEGORY=Special"}), "SPECIAL is a reserved word", 5, 1},
      {"name of 13", Lines({"!CATEGORY=ABCDEFGHIJKLM"}), "ABCDEFGHIJKLM : name too long", 5, 1},
      {"name twice", Lines({"!CATEGORY=A", "!CATEGORY=B", "!category=a"}),
       "!CATEGORY=A already defined", 5, 3},
      // Pages and frames.
      {"page 1 after a category", cat + Lines({"!PAGE 1"}), " !Page1 (should be !Page2)", 4, 2},
      {"page 3 after a category", cat + Lines({"!PAGE 3"}), " !Page3 (should be !Page2)", 4, 2},
      {"page before a category", Lines({"!PAGE 2"}), "!CATEGORY= expected", 5, 1},
      {"overlay before a category", Lines({"!OVERLAY"}), "!CATEGORY= expected", 5, 1},
      {"text before a category", Lines({"text"}), "!CATEGORY= expected", 5, 1},
      {"empty line before a category", Lines({"!REM", ""}), "!CATEGORY= expected", 5, 2},
      {"no category at all", Lines({"!REM only", "!. comments"}), "!CATEGORY= expected", 5, 2},
      {"overlay text too much",
       cat + FullFrame() + "!OVERLAY\r\n" + FullFrame() + "!OVERLAY\r\n" + FullFrame() +
           "!OVERLAY\r\n" + FullFrame() + "!OVERLAY\r\n",
       "Too much overlay text", 5, 1 + 4 * 24},
      {"page too big at the next page",
       cat + FullFrame() + "!OVERLAY\r\n" + FullFrame() + "!OVERLAY\r\n" + FullFrame() +
           "!OVERLAY\r\n" + FullFrame() + "!PAGE 2\r\n",
       "Too much overlay text", 5, 1 + 4 * 24},
      {"last page too big",
       cat + FullFrame() + "!OVERLAY\r\n" + FullFrame() + "!OVERLAY\r\n" + FullFrame() +
           "!OVERLAY\r\n" + FullFrame(),
       "Too much overlay text", 5, 1 + 4 * 23 + 3},
      {"delay too long", Lines({"!DELAY 60001"}), "Delay 1..60000 msec (0.001 to 60 sec)", 1, 1},
      {"delay negative", Lines({"!DELAY -1"}), "Delay 1..60000 msec (0.001 to 60 sec)", 1, 1},
      {"window from column 0", Lines({"!WINDOW 0 1 80 25"}),
       "!WINDOW x1 y1 x2 y2 (range: 1 1 80 25)", 1, 1},
      {"window too narrow", Lines({"!WINDOW 1 1 3 25"}), "!WINDOW x1 y1 x2 y2 (range: 1 1 80 25)",
       1, 1},
      {"window too low", Lines({"!WINDOW 1 1 80 26"}), "!WINDOW x1 y1 x2 y2 (range: 1 1 80 25)", 1,
       1},
      // Text memories.
      {"memory without equals", Lines({"!!A \"x\""}), "Text memory usage: !!name=\"text\"", 1, 1},
      {"memory without name", Lines({"!!=\"x\""}), "Text memory usage: !!name=\"text\"", 1, 1},
      {"memory without quote", Lines({"!!A=x"}), "Text memory usage: !!name=\"text\"", 1, 1},
      {"memory with Ctrl-A", Lines({"!!A=\"\x01\""}), "^A, ^B not allowed in Text memory", 1, 1},
      {"memory with Ctrl-B", Lines({"!!A=\"x\" \x02"}), "^A, ^B not allowed in Text memory", 1, 1},
      {"memory name invalid", Lines({"!! a-b =\"x\""}), "A-Binvalid name. Use A..Z,0..9", 5, 1},
      {"too many memories", Numbered("!!M", 65, "=\"x\""), "Too many text memories", 1, 65},
      {"memory too long", Lines({"!!A=\"" + std::string(59, 'x') + "\""}),
       "Text memory definition too long", 1, 1},
      {"use without parenthesis", cat + Lines({"x!!(A"}), "!!(textmem) expected", 1, 2},
      {"use without name", cat + Lines({"x!!()"}), "!!(textmem) expected", 1, 2},
      {"use undefined", cat + Lines({"a !!(nope)"}), "Text memory NOPE not defined", 1, 2},
      {"use undefined in a title", Lines({"!CATEGORY=A \"!!(T)\""}), "Text memory T not defined", 1,
       1},
      // Text lines.
      {"Ctrl-A in text", cat + Lines({"a\x01"}), "Ctrl-A not allowed in text", 5, 2},
      {"Ctrl-B in text", cat + Lines({"a\x02"}), "Ctrl-B not allowed in text", 5, 2},
      {"line too long", cat + Lines({std::string(79, '=')}), "Line too long. Max window width = 78",
       9, 2},
      {"line too long in a window", Lines({"!WINDOW 1 1 10 10", "!CATEGORY=A", "123456789"}),
       "Line too long. Max window width = 8", 9, 3},
      {"too many lines", cat + Repeat("x", 24), "Too many lines", 9, 25},
      {"link without target", cat + Lines({"~x"}), "( expected", 1, 2},
      {"two tildes", cat + Lines({"a ~~ b"}), "( expected", 1, 2},
      {"link to nowhere", cat + Lines({"~(Nope)x~"}), "Category NOPE not found", 1, 2},
      {"link page missing", cat + Lines({"~(A,)x~"}), "Invalid number after ,", 1, 2},
      {"link not closed", cat + Lines({"~(A,1x~"}), ") expected", 1, 2},
      {"colour in a link", cat + Lines({"~(A)~C(1)~"}), "Can't change colors in Highlight", 1, 2},
      {"colour without parenthesis", cat + Lines({"~Cx"}), "( expected", 1, 2},
      {"colour without number", cat + Lines({"~C()"}), "Invalid number after (", 1, 2},
      {"mono colour missing", cat + Lines({"~c(1,)"}), "Invalid number after ,", 1, 2},
      {"colour not closed", cat + Lines({"~C(1"}), ") expected", 1, 2},
  };
}

class ErrorTableTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTableTest, ReportsMessageStatusAndLine) {
  const ErrorCase& c = GetParam();
  CompilerMachine m;
  // Stands for the result of an earlier run; a failed compilation may neither replace nor remove
  // it.
  m.put("t.hlp", "an older help file");
  CompileResult r = m.compileTextFailing(c.source);
  // The result carries at most 80 characters of the message, while the diagnostic below keeps all
  // of it. A shorter message passes through substr unchanged.
  EXPECT_EQ(r.message, c.message.substr(0, 80));
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(LastCompileDiagnostic().message.view(), c.message);
  EXPECT_EQ(LastCompileDiagnostic().line, c.line);
  EXPECT_EQ(LastCompileDiagnostic().file.view(), "C:\\T.HLS");
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls", "t.hlp"})) << "only the scratch file goes";
  EXPECT_EQ(m.get("t.hlp"), "an older help file");
  // A failed compilation does not make the old T.HLP the current help file, although it is still
  // on disk.
  EXPECT_TRUE(CurrentHelpFile().empty());
}

INSTANTIATE_TEST_SUITE_P(Language, ErrorTableTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                           // gtest takes only letters, digits and underscores in a test name and
                           // refuses duplicates, so two descriptions must not differ in
                           // punctuation alone.
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(CompilerErrors, TheFirstErrorEndsTheCompilation) {
  CompilerMachine m;
  // The scanning pass finds the second category's error before the compile
  // pass would reach the bad link.
  CompileResult r = m.compileTextFailing(Lines({"!CATEGORY=A", "~x", "!CATEGORY=A"}));
  EXPECT_EQ(r.message, "!CATEGORY=A already defined");
  EXPECT_EQ(LastCompileDiagnostic().line, 3u);
  r = m.compileTextFailing(Lines({"!CATEGORY=A", "~x", "!ELSE"}));
  EXPECT_EQ(r.message, "!if not open");
  EXPECT_EQ(LastCompileDiagnostic().line, 3u);
  // Both faults are links, which only the compile pass reads, so here the earlier line comes
  // first.
  r = m.compileTextFailing(Lines({"!CATEGORY=A", "~x", "~(Nope)~"}));
  EXPECT_EQ(r.message, "( expected");
  EXPECT_EQ(LastCompileDiagnostic().line, 2u);
}

TEST(CompilerErrors, TooManyPagesCountsAutomaticPages) {
  CompilerMachine m;
  SetMaximumPageCount(3);
  CompileResult r = m.compileTextFailing(Lines({"!WINDOW 1 1 80 5", "!AUTOPAGE", "!CATEGORY=A", "1",
                                                "2", "3", "4", "5", "6", "7", "8", "9"}));
  // Three rows a page: the third automatic page would be the fourth page.
  EXPECT_EQ(r.message, "Too many pages - contact author");
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(LastCompileDiagnostic().line, 12u);
}

TEST(CompilerErrors, TheMainSourceMissingOrAHelpFileIsAMessageOnly) {
  CompilerMachine m;
  CompileResult r = m.compileFailing("nope");
  EXPECT_EQ(r.message, "File not found: NOPE.HLS");
  // A missing main source gives status 1, while a missing include gives 255. There is no source
  // position to report, so the line is 0 and the file name empty.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(LastCompileDiagnostic().line, 0u);
  EXPECT_TRUE(LastCompileDiagnostic().file.empty());
  EXPECT_EQ(m.windowRow(10).find("Error at line"), std::string::npos);

  // The name has 64 characters with its extension and is cut from the left to 50: three dots, 43
  // letters and ".HLS".
  std::string longName(60, 'n');
  r = m.compileFailing(longName + ".hls");
  EXPECT_EQ(r.message, "File not found: ..." + pc::upperAscii(longName.substr(0, 43)) + ".HLS");

  m.put("old.hlp", "QV1");
  r = m.compileFailing("old.hlp");
  EXPECT_EQ(r.message, "Input filename not allowed : C:\\OLD.HLP");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(m.get("old.hlp"), "QV1");
}

TEST(CompilerErrors, AnIncludeThatCannotBeOpened) {
  CompilerMachine m;
  // A directory of that name is found but cannot be read as a file, which gives another message
  // than a missing include but the same status.
  std::filesystem::create_directory(m.hostPath("folder.hls"));
  CompileResult r = m.compileTextFailing(Lines({"!CATEGORY=A", "!INCLUDE folder"}));
  EXPECT_EQ(r.message, "Unable to open file FOLDER.HLS");
  EXPECT_EQ(r.status, 255);
}

TEST(CompilerErrors, AnOutputThatCannotBeCreated) {
  CompilerMachine m;
  m.put("sub/t.hls", Lines({"!CATEGORY=A"}));
  // Read and search rights are enough to open the source, but without the write right no output
  // can be created beside it.
  std::filesystem::permissions(
      m.hostPath("sub"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Permission bits do not hold root back, so the failure cannot be brought about and the test is
  // skipped.
  if (access(m.hostPath("sub").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  CompileResult r = m.compileFailing("sub\\t");
  EXPECT_EQ(r.message, "Unable to create file SUB\\T.HLP");
  EXPECT_EQ(r.status, 1);
}

TEST(CompilerErrors, AHelpFileThatCannotBeReplaced) {
  CompilerMachine m;
  // The source has no error, so the failure comes from the directory that holds the name of the
  // output. The message is the same as for an output that cannot be created.
  std::filesystem::create_directory(m.hostPath("t.hlp"));
  CompileResult r = m.compileTextFailing(Lines({"!CATEGORY=A", "x"}));
  EXPECT_EQ(r.message, "Unable to create file T.HLP");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(m.files(), (std::set<std::string>{"t.hls"})) << "the new file was left";
}

}  // namespace
}  // namespace quillo::testing
