// Host text files through the whole workbench: a file with LF lines or in
// UTF-8 is loaded, edited and saved, and what is on the disk afterwards
// differs from before only where it was edited.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_run.h"

namespace quillo::e2e {
namespace {

using namespace pcrun;

// Tests write this text to the scratch drive and edit it there, so the file in the source tree
// stays as it is.
std::string Example(const char* name) {
  return readFile(fs::path(PCHOST_SOURCE_DIR) / "examples" / name);
}

TEST(QuilloHostText, TheLfExampleEditedOnceDiffersInOneLine) {
  Scratch scratch;
  const std::string before = Example("SOLAR.HLS");
  ASSERT_EQ(before.find('\r'), std::string::npos) << "the example has LF lines";
  writeFile(scratch.drive() / "SOLAR.HLS", before);
  Outcome run = runQuillo(scratch, {"SOLAR.HLS"}, {{"PCHOST_KEYS", "<Down>X<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  // The line after the first LF, where <Down> puts the cursor before X is typed. Comparing the
  // whole file also catches a CR or a closing Ctrl-Z added by the save.
  const size_t second = before.find('\n') + 1;
  std::string expected = before;
  expected.insert(second, "X");
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "SOLAR.HLS")), expected);
}

// The dump is UTF-8 too, so the row matches only if C3 A9 became the single character 82h and each
// E2 95 90 one double line. Bytes loaded unconverted would show as two or three glyphs apiece.
TEST(QuilloHostText, AUtf8FileIsShownInCodePage437AndSavedAsUtf8) {
  Scratch scratch;
  writeFile(scratch.drive() / "U.HLS", "Caf\xC3\xA9 \xE2\x95\x90\xE2\x95\x90\nsecond\n");
  Outcome run = runQuillo(scratch, {"U.HLS"}, {{"PCHOST_KEYS", "<dump><Down>Y<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Caf\xC3\xA9 \xE2\x95\x90\xE2\x95\x90 "));
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "U.HLS")),
            "Caf\xC3\xA9 \xE2\x95\x90\xE2\x95\x90\nYsecond\n");
}

// The first dump catches the message and the second, after <Esc>, the text behind it. The euro
// sign is a ? on the screen only: the save has to bring back its three bytes E2 82 AC, even though
// the file was changed elsewhere.
TEST(QuilloHostText, ACharacterWithoutACodePage437FormIsNamedAndKeptOnDisk) {
  Scratch scratch;
  writeFile(scratch.drive() / "E.HLS", "note\nprice \xE2\x82\xAC 5\n");
  Outcome run = runQuillo(scratch, {"E.HLS"}, {{"PCHOST_KEYS", "<dump><Esc><dump>!<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Line 2: U+20AC has no code page 437 form, shown as ?"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "price ? 5"));
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "E.HLS")), "!note\nprice \xE2\x82\xAC 5\n");
}

// A lone 82h is a UTF-8 continuation byte without a lead byte, so this text cannot be UTF-8. It
// must come back as 82h, not C3 A9. This CR LF file is saved with a closing Ctrl-Z, which the LF
// files above do not get.
TEST(QuilloHostText, ACodePage437FileStaysCodePage437) {
  Scratch scratch;
  writeFile(scratch.drive() / "D.HLS", "Caf\x82\r\n");
  Outcome run = runQuillo(scratch, {"D.HLS"}, {{"PCHOST_KEYS", "!<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "D.HLS")), "!Caf\x82\r\n\x1A");
}

TEST(QuilloHostText, PreviewShowsTheLfExampleLineByLine) {
  Scratch scratch;
  writeFile(scratch.drive() / "SOLAR.HLS", Example("SOLAR.HLS"));
  Outcome run = runQuillo(scratch, {"SOLAR.HLS"}, {{"PCHOST_KEYS", "<A-p><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines rows = dumpRows(scratch, 1);
  // A missing dump gives no rows, so this stops the test before rows are indexed.
  ASSERT_GT(rows.size(), 5u);
  EXPECT_NE(rows[3].find("!REM A tour of the solar system"), std::string::npos) << rows[3];
  EXPECT_NE(rows[4].find("!REM part of the language."), std::string::npos) << rows[4];
  // These bytes are U+25D9, the glyph code page 437 has for 0Ah. It would appear if a line feed
  // were drawn as text.
  EXPECT_FALSE(shows(rows, "\xE2\x97\x99")) << "no line feed glyph";
}

TEST(QuilloHostText, PreviewAndTheDirectivePanelTakeLoneLineFeedsAsLineEnds) {
  Scratch scratch;
  // Mixed line ends are kept as they are, so the text holds lone LFs.
  writeFile(scratch.drive() / "M.HLS", "one\r\n!PAGE 2\nthree\r\n");
  Outcome run =
      runQuillo(scratch, {"M.HLS"}, {{"PCHOST_KEYS", "<Down><idle><dump><A-p><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  // The cursor is on the second line, which starts after a CR LF and ends in a lone LF. The panel
  // can name !PAGE only if it finds both ends of that line.
  EXPECT_NE(dumpRows(scratch, 1)[22].find(" !PAGE #   Start a new page"), std::string::npos);
  const Lines rows = dumpRows(scratch, 2);
  // The blank after each text matters: a line end drawn as a glyph would stand in its place, and a
  // missed LF would leave "three" on the row of !PAGE 2.
  EXPECT_NE(rows[3].find("one "), std::string::npos) << rows[3];
  EXPECT_NE(rows[4].find("!PAGE 2 "), std::string::npos) << rows[4];
  EXPECT_NE(rows[5].find("three "), std::string::npos) << rows[5];
}

TEST(QuilloHostText, ASyntaxCheckListsCharactersOfAnIncludeFileWithoutACodePage437Form) {
  Scratch scratch;
  writeFile(scratch.drive() / "M.HLS", "!CATEGORY=A\n!INCLUDE INC\n");
  writeFile(scratch.drive() / "INC.HLS", "caf\xC3\xA9\nprice \xE2\x82\xAC 5\n");
  Outcome run = runQuillo(scratch, {"M.HLS"}, {{"PCHOST_KEYS", "<A-s>x<dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  // The line number counts within INC.HLS, not within the file that was opened, whose own second
  // line is the !INCLUDE.
  EXPECT_TRUE(
      shows(dumpRows(scratch, 1), "INC.HLS line 2: U+20AC has no code page 437 form, shown as ?"));
}

TEST(QuilloHostText, ACompileFromDosWarnsOfCharactersWithoutACodePage437Form) {
  Scratch scratch;
  writeFile(scratch.drive() / "W.HLS", "!CATEGORY=A\nprice \xE2\x82\xAC 5 caf\xC3\xA9\n");
  Outcome run = runQuillo(scratch, {"W.HLS", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines errors = run.errorLines();
  // Exactly one line: the é in the same source line has a code page 437 form and must not be
  // reported. The warning leaves the exit status at 0.
  ASSERT_EQ(errors.size(), 1u) << run.errors;
  EXPECT_NE(errors[0].find("W.HLS:2: warning: U+20AC has no code page 437 form, shown as ?"),
            std::string::npos)
      << errors[0];
  // The help file holds code page 437 text, so the é written as C3 A9 in the source is the one
  // byte 82h here.
  const std::string help = readFile(hostFile(scratch.drive(), "W.HLP"));
  EXPECT_NE(help.find("caf\x82"), std::string::npos);
}

}  // namespace
}  // namespace quillo::e2e
