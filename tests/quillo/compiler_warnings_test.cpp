// Warnings of the compiler: a text line whose first non-blank starts a
// directive is compiled as the text it is, and the compilation says so
// without failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quillo/compiler_test_machine.h"

namespace quillo::testing {
namespace {

struct Warned {
  uint32_t line;
  std::string message;
  bool operator==(const Warned&) const = default;
};

std::vector<Warned> Warnings() {
  std::vector<Warned> out;
  for (const CompileWarning& w : LastCompileDiagnostic().warnings)
    out.push_back({w.line, w.message});
  return out;
}

TEST(CompilerWarnings, ADirectiveAfterBlanksIsTextAndIsWarnedOf) {
  CompilerMachine m;
  const std::string source = Lines({
      "!!NAME=\"memory\"",
      "!CATEGORY=Intro \"Intro\"",
      "  !Category=Second \"Second\"",  // auto-indent left it there
      "\t!page 2",
      " !!(NAME) is a text memory in text",
      " !Iffy, but no directive",
      " Plain text ! with a mark",
      "!IF NOTDEFINED",
      "  !Border 2",  // not compiled: nothing to Warn of
      "!ENDIF",
      "    !end.",
  });
  CompileResult r = m.compileText(source);
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.message, "");
  const std::string tail = " after blanks is text, not a directive";
  EXPECT_EQ(Warnings(), (std::vector<Warned>{
                            {3, "!CATEGORY" + tail}, {4, "!PAGE" + tail}, {11, "!END." + tail}}));
  EXPECT_EQ(m.windowRow(10), " 3 warnings, the first at line 3");
  EXPECT_EQ(m.windowRow(11), " Done. Any key..");
  // The lines are page text, as they were: one category, one page.
  const std::string help = m.get("t.hlp");
  EXPECT_NE(help.find("  !Category=Second \"Second\""), std::string::npos);
  EXPECT_NE(help.find("\t!page 2"), std::string::npos);
  EXPECT_EQ(SharedHelpTables().categoryCount, 1);
  EXPECT_EQ(SharedHelpTables().pageCount, 1);
}

TEST(CompilerWarnings, OneWarningInASyntaxCheckAndNoneWithoutACause) {
  CompilerMachine m;
  CompileResult r = m.compileText(Lines({"!CATEGORY=A", " text", " !Delay 100"}), true);
  ASSERT_EQ(r.status, 0) << r.message;
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0].line, 3u);
  EXPECT_EQ(m.windowRow(10), " Warning at line 3");
  EXPECT_EQ(m.windowRow(11), " Syntax OK. Any key..");

  r = m.compileText(Lines({"!CATEGORY=A", " text", "!PAGE 2", "more"}));
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(m.windowRow(10), "");
}

// A warning names the include file the line is in.
TEST(CompilerWarnings, AWarningInAnIncludeFileNamesIt) {
  CompilerMachine m;
  m.put("part.hls", Lines({" text", "   !Window 1 1 40 10"}));
  CompileResult r = m.compileText(Lines({"!CATEGORY=A", "!INCLUDE part", "after"}));
  ASSERT_EQ(r.status, 0) << r.message;
  ASSERT_EQ(LastCompileDiagnostic().warnings.size(), 1u);
  EXPECT_EQ(LastCompileDiagnostic().warnings[0].file.str(), "C:\\PART.HLS");
  EXPECT_EQ(LastCompileDiagnostic().warnings[0].line, 2u);
}

}  // namespace
}  // namespace quillo::testing
