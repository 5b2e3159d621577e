// Sources as Linux editors write them: LF lines compile as CR LF lines do,
// and a UTF-8 source compiles in code page 437, with a warning for each
// character that has no form there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quillo/compiler_test_machine.h"

namespace quillo::testing {
namespace {

// The rows of page 1 of C:\T.HLP, each led by "|".
std::string FirstPageRows(const CompilerMachine& m) {
  // Failures come back as a text in brackets, so they show up as a mismatch in the caller's
  // comparison.
  HelpFileContents c;
  std::vector<uint8_t> file = m.bytes("t.hlp");
  if (ReadHelpFile(file, c) != HelpFileFault::none) return "(no help file)";
  HelpPage page;
  if (ReadPage(PageBytes(file, c, 1), page) != HelpFileFault::none) return "(no page)";
  std::string rows;
  WalkPageBody(page.body, [&](const PageItem& i) {
    if (i.kind == PageItem::Kind::rowStart) rows += '|';
    if (i.kind == PageItem::Kind::character) rows += char(i.value);
  });
  return rows;
}

TEST(CompilerHostText, LfLinesCompileToTheSameHelpFileAsCrLfLines) {
  CompilerMachine m;
  const std::string lines = "!CATEGORY=A \"Title\"\n!WINDOW 5 5 60 20\none\n\n~(A)link~ two\n";
  ASSERT_EQ(m.compileText(lines).status, 0);
  // Copied now because the second compilation overwrites t.hlp.
  const std::vector<uint8_t> fromLf = m.bytes("t.hlp");
  std::string crLf;
  for (char c : lines) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_EQ(m.compileText(crLf).status, 0);
  EXPECT_EQ(fromLf, m.bytes("t.hlp"));
  // The empty source line is a row of its own, hence the two bars together, and the link's target
  // is not among the characters.
  EXPECT_EQ(FirstPageRows(m), "|one||link two");
}

TEST(CompilerHostText, AUtf8SourceCompilesInCodePage437) {
  CompilerMachine m;
  // The two bytes C3 A9 become the one byte 82, and each three-byte E2 95 90 becomes CD, so a
  // character takes one column.
  CompileResult r = m.compileText("!CATEGORY=A\nCaf\xC3\xA9 \xE2\x95\x90\xE2\x95\x90\n");
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(FirstPageRows(m), "|Caf\x82 \xCD\xCD");
  EXPECT_TRUE(LastCompileDiagnostic().warnings.empty());
}

TEST(CompilerHostText, ACodePage437SourceStaysAsItIs) {
  CompilerMachine m;
  // Byte 82 straight after a letter is not valid UTF-8, and these bytes reach the page unchanged.
  CompileResult r = m.compileText("!CATEGORY=A\r\nCaf\x82 \xCD\xCD\r\n");
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(FirstPageRows(m), "|Caf\x82 \xCD\xCD");
}

TEST(CompilerHostText, ACharacterWithoutACodePage437FormIsAQuestionMarkAndAWarning) {
  CompilerMachine m;
  // The first line has a code page 437 form and gives no warning; the first character of the
  // second has none.
  m.put("inc.hls", "caf\xC3\xA9\n\xE4\xB8\xAD!\n");
  CompileResult r =
      m.compileText("!CATEGORY=A\nprice \xE2\x82\xAC 5 \xE2\x80\x94 ok\n!INCLUDE inc\n");
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(FirstPageRows(m), "|price ? 5 ? ok|caf\x82|?!");
  const std::vector<CompileWarning>& w = LastCompileDiagnostic().warnings;
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].file.view(), "C:\\T.HLS");
  EXPECT_EQ(w[0].line, 2u);
  EXPECT_EQ(w[0].message, "U+20AC has no code page 437 form, shown as ?");
  EXPECT_EQ(w[1].line, 2u);
  EXPECT_EQ(w[1].message, "U+2014 has no code page 437 form, shown as ?");
  EXPECT_EQ(w[2].file.view(), "C:\\INC.HLS");
  EXPECT_EQ(w[2].line, 2u);
}

}  // namespace
}  // namespace quillo::testing
