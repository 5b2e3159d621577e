// Errors of a compilation from DOS as the host's standard error shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillo/workbench/host_report.h"

namespace quillo {
namespace {

using Lines = std::vector<std::string>;

// Stands for the drive mapping: C:\X becomes /drive/X.
std::string hostName(std::string_view dosName) {
  std::string name(dosName);
  if (name.starts_with("C:\\")) name = "/drive/" + name.substr(3);
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

CompileDiagnostic diagnostic(std::string_view message, std::string_view file, uint32_t line) {
  CompileDiagnostic d;
  d.status = 1;
  d.message.assign(message);
  d.file.assign(file);
  d.line = line;
  return d;
}

TEST(WorkbenchHostReport, ErrorLineNamesTheHostFileAndLine) {
  EXPECT_EQ(CompileErrorLines(diagnostic("Too many lines", "C:\\DOC.HLS", 23), hostName),
            Lines{"/drive/DOC.HLS:23: Too many lines"});
}

TEST(WorkbenchHostReport, IncludeChainFollowsInnermostFirst) {
  CompileDiagnostic d = diagnostic("Category X not found", "C:\\SUB\\DEEP.HLS", 4);
  d.includedFrom = {{"C:\\SUB\\MID.HLS", 9}, {"C:\\MAIN.HLS", 2}};
  EXPECT_EQ(CompileErrorLines(d, hostName), (Lines{"/drive/SUB/DEEP.HLS:4: Category X not found",
                                                   "/drive/SUB/MID.HLS:9: included from here",
                                                   "/drive/MAIN.HLS:2: included from here"}));
}

TEST(WorkbenchHostReport, WarningsNameTheirFileAndLine) {
  // No status or message is set, as the warnings are formatted by a function of their own. The
  // word "warning:" is added there and is not part of the stored text.
  CompileDiagnostic d;
  d.warnings = {{"C:\\DOC.HLS", 3, "U+20AC has no code page 437 form, shown as ?"},
                {"C:\\SUB\\INC.HLS", 12, "U+2014 has no code page 437 form, shown as ?"}};
  EXPECT_EQ(
      CompileWarningLines(d, hostName),
      (Lines{"/drive/DOC.HLS:3: warning: U+20AC has no code page 437 form, shown as ?",
             "/drive/SUB/INC.HLS:12: warning: U+2014 has no code page 437 form, shown as ?"}));
}

TEST(WorkbenchHostReport, LineBreaksInTheMessageBecomeOneBlank) {
  struct Case {
    std::string message, shown;
  };
  // A break and the blanks around it shrink to one blank, so ": \r\n !FOO" keeps a single blank
  // before the "!". At either end of the message the break vanishes. A lone CR or LF counts as a
  // break too, which keeps each error on one line.
  const Case cases[] = {
      {"Command not recognised: \r\n !FOO", "Command not recognised: !FOO"},
      {"File: X\r\n Line 2. Bad", "File: X Line 2. Bad"},
      {"Ends with a break\r\n", "Ends with a break"},
      {"\r\nStarts with one", "Starts with one"},
      {"One\nand\rtwo", "One and two"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompileErrorLines(diagnostic(c.message, "C:\\A.HLS", 1), hostName),
              Lines{"/drive/A.HLS:1: " + c.shown})
        << c.message;
}

TEST(WorkbenchHostReport, ErrorWithoutALineIsTheProgramsMessage) {
  CompileDiagnostic missing = diagnostic("File not found: DOC.HLS", "", 0);
  EXPECT_EQ(CompileErrorLines(missing, hostName), Lines{"quillo: File not found: DOC.HLS"});
  CompileDiagnostic noLine = diagnostic("Disk full writing DOC.HLP", "C:\\DOC.HLS", 0);
  EXPECT_EQ(CompileErrorLines(noLine, hostName), Lines{"quillo: Disk full writing DOC.HLP"});
}

}  // namespace
}  // namespace quillo
