// Whole runs of a program on the headless PC: exit codes, the virtual clock,
// tones, the dump's layout, child processes and resident programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/probe_run.h"

namespace pc::e2e {
namespace {

using Rows = std::vector<std::string>;

// Number of code points in a UTF-8 line.
size_t characters(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(HeadlessRun, ExitCodeIsTheProgramsAndInTheDump) {
  for (int code : {0, 7, 255}) {
    ProbeRun run = runProbe({"exit", std::to_string(code)});
    EXPECT_EQ(run.status, code) << run.errors;
    EXPECT_EQ(run.dumpLines().at(0), "end: exit " + std::to_string(code));
  }
}

TEST(HeadlessRun, LongDelayTakesNoTimeButMovesTheClock) {
  // Ten hours: a real clock would keep this run far past any test limit.
  ProbeRun run = runProbe({"delay", "36000000"});
  EXPECT_EQ(run.status, 0) << run.errors;
  Rows rows = run.printed();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0].starts_with("now ") && rows[1].starts_with("now ")) << rows[0] << rows[1];
  EXPECT_EQ(std::stoull(rows[1].substr(4)) - std::stoull(rows[0].substr(4)), 36000000u);
}

TEST(HeadlessRun, TonesAreListed) {
  ProbeRun run = runProbe({"beep", "440", "120"});
  EXPECT_EQ(run.status, 0) << run.errors;
  Rows lines = run.dumpLines();
  ASSERT_EQ(lines.size(), 59u);
  EXPECT_EQ(lines[57], "tones: 440/120");
}

TEST(HeadlessRun, DumpHasItsExactLayout) {
  ProbeRun run = runProbe({"screen"}, {{"PCHOST_KEYS", "x"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  Rows lines = run.dumpLines();
  ASSERT_EQ(lines.size(), 59u);
  EXPECT_EQ(lines[0], "end: exit 0");
  EXPECT_TRUE(lines[1].starts_with("mode: 03 page: 0 cursor: ")) << lines[1];
  EXPECT_EQ(lines[2], "screen:");
  for (size_t i = 3; i < 28; ++i) EXPECT_EQ(characters(lines[i]), 80u) << "row " << i - 3;
  EXPECT_EQ(lines[28], "attributes:");
  for (size_t i = 29; i < 54; ++i) {
    EXPECT_EQ(lines[i].size(), 160u);
    EXPECT_EQ(lines[i].find_first_not_of("0123456789ABCDEF"), std::string::npos) << lines[i];
  }
  EXPECT_TRUE(lines[54].starts_with("ica: ") && lines[54].size() == 5 + 32);
  EXPECT_EQ(lines[55], "keyboard:");
  EXPECT_EQ(lines[56], "shift: 00");
  EXPECT_EQ(lines[57], "tones:");
  EXPECT_EQ(lines[58], "int10: bios      int17: bios");

  // Cell i holds character i % 256 with attribute i * 3 % 256: row 0 shows
  // "A" at column 65 (attribute C3h), row 1 starts at cell 80 ("P", F0h).
  size_t a = lines[3].find('A');
  EXPECT_EQ(characters(lines[3].substr(0, a)), 65u);
  EXPECT_EQ(lines[29].substr(65 * 2, 2), "C3");
  EXPECT_TRUE(lines[4].starts_with("PQRS")) << lines[4];
  EXPECT_EQ(lines[30].substr(0, 4), "F0F3");
  // Cell 1999 (row 24, column 79): character CFh, the box corner, attribute 6Dh.
  EXPECT_TRUE(lines[27].ends_with("\xE2\x95\xA7")) << lines[27];
  EXPECT_EQ(lines[53].substr(158), "6D");
}

TEST(HeadlessRun, UnknownModeIsAUsageError) {
  ProbeRun run = runProbe({"nonsense"});
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.printed().empty());
  EXPECT_TRUE(run.printed()[0].starts_with("usage: pcprobe")) << run.printed()[0];
}

TEST(HeadlessRun, CommandComRunsAShellCommand) {
  ProbeRun run = runProbe({"exec", "echo hello; exit 3"}, {{"PCHOST_SHELL", "/bin/sh"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  Rows rows = run.printed();
  ASSERT_GE(rows.size(), 2u) << run.dump();
  EXPECT_EQ(rows[rows.size() - 2], "hello");
  EXPECT_EQ(rows.back(), "exit 3");
  EXPECT_EQ(run.dumpLines().at(0), "end: keys exhausted");
}

TEST(HeadlessRun, ResidentProgramLeavesItsHookAndTheShellRuns) {
  ProbeRun run =
      runProbe({"tsr"}, {{"PCHOST_SHELL", "/bin/sh"}, {"PCHOST_KEYS", "echo in-shell\nexit\n"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  Rows lines = run.dumpLines();
  ASSERT_EQ(lines.size(), 59u) << run.dump();
  EXPECT_EQ(lines[0], "end: exit 0");
  EXPECT_EQ(lines[58], "int10: hooked      int17: bios");
  Rows rows = run.printed();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "resident");
  bool echoed = false;
  for (const auto& r : rows) echoed |= r == "in-shell";
  EXPECT_TRUE(echoed) << run.dump();
}

}  // namespace
}  // namespace pc::e2e
