// Scripted keys reaching a program that runs as its own host process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/probe_run.h"

namespace pc::e2e {
namespace {

using Rows = std::vector<std::string>;

struct NotationCase {
  const char* script;
  Rows printed;  // key words the program read, the closing Esc included
};

// A key word is four hex digits, the BIOS scan code and then the character: "a" gives 1E61, and
// F1, which has no character, 3B00. Characters given by number have scan code 00, and the UTF-8 é
// arrives as 82, its place in code page 437. A line feed in the script types Enter.
const NotationCase kNotation[] = {
    {"aZ 1<Esc>", {"1E61", "2C5A", "3920", "0231", "011B"}},
    {"<Enter><Tab><BS><Up><PgDn><Del><Esc>",
     {"1C0D", "0F09", "0E08", "4800", "5100", "5300", "011B"}},
    {"<F1><F12><S-F1><C-F1><A-F1><Esc>", {"3B00", "8600", "5400", "5E00", "6800", "011B"}},
    {"<C-k><A-x><C-Left><C-PgUp><S-Tab><Esc>", {"250B", "2D00", "7300", "8400", "0F00", "011B"}},
    {"<lt><#255><#1>\xC3\xA9<Esc>", {"333C", "00FF", "0001", "0082", "011B"}},
    {"x\ny<Esc>", {"2D78", "1C0D", "1579", "011B"}},
};

TEST(ScriptedKeys, NotationTypesTheseKeyWords) {
  for (const NotationCase& c : kNotation) {
    ProbeRun run = runProbe({"keys"}, {{"PCHOST_KEYS", c.script}});
    EXPECT_EQ(run.status, 0) << c.script << "\n" << run.errors;
    EXPECT_EQ(run.printed(), c.printed) << c.script;
    // The status is 0 even when a script runs out, so only this line shows that the program ended
    // by itself, on the closing Esc.
    EXPECT_EQ(run.dumpLines().at(0), "end: exit 0") << c.script;
  }
}

TEST(ScriptedKeys, FileScriptIgnoresItsLastLineEnd) {
  // The inner line end becomes Enter, 1C0D; the last one must add no key word after the "d".
  std::string file = scratchFile("ab\ncd\n");
  ProbeRun run = runProbe({"keys"}, {{"PCHOST_KEYS_FILE", file}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.printed(), (Rows{"1E61", "3062", "1C0D", "2E63", "2064"}));
  EXPECT_EQ(run.dumpLines().at(0), "end: keys exhausted");
}

TEST(ScriptedKeys, UsedUpScriptEndsTheRunWhenTheProgramWaits) {
  ProbeRun run = runProbe({"keys"}, {{"PCHOST_KEYS", "ab"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.printed(), (Rows{"1E61", "3062"}));
  Rows lines = run.dumpLines();
  // Stops the test here if there is no dump, since lines[0] on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "end: keys exhausted");
  EXPECT_EQ(run.errors, "");
}

TEST(ScriptedKeys, PollingProgramGetsKeysWhenIdle) {
  ProbeRun run = runProbe({"poll"}, {{"PCHOST_KEYS", "ab<Esc>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.printed(), (Rows{"1E61", "3062", "011B"}));
}

TEST(ScriptedKeys, BusyProgramGetsNoKeyUntilItWaits) {
  for (const char* how : {"write", "call"}) {
    ProbeRun run = runProbe({"busy", "500", how}, {{"PCHOST_KEYS", "x"}});
    EXPECT_EQ(run.status, 0) << how << "\n" << run.errors;
    // The key is held back, not lost: none is seen during the busy stretch, and x follows as 2D78
    // once the program waits.
    EXPECT_EQ(run.printed(), (Rows{"busy: 0 keys", "2D78"})) << how;
  }
}

TEST(ScriptedKeys, DumpStepsWriteIntermediateStates) {
  ProbeRun run = runProbe({"keys"}, {{"PCHOST_KEYS", "a<dump>b<dump><Esc>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_FALSE(run.dumpLines(1).empty());
  EXPECT_EQ(run.dumpLines(1)[0], "end: dump 1");
  // Each numbered dump holds just the keys before its step, so "b" must not have reached the
  // program yet.
  EXPECT_EQ(run.printed(1), (Rows{"1E61"}));
  ASSERT_FALSE(run.dumpLines(2).empty());
  EXPECT_EQ(run.dumpLines(2)[0], "end: dump 2");
  EXPECT_EQ(run.printed(2), (Rows{"1E61", "3062"}));
  EXPECT_EQ(run.dumpLines().at(0), "end: exit 0");
  EXPECT_EQ(run.printed(), (Rows{"1E61", "3062", "011B"}));
  // The state at the end goes into the unnumbered dump, not into a third numbered one.
  EXPECT_EQ(run.dump(3), "");
}

TEST(ScriptedKeys, ShiftTogglesShowInTheDump) {
  ProbeRun run = runProbe({"keys"}, {{"PCHOST_KEYS", "<CapsLock><NumLock>a<NumLock><Esc>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  Rows lines = run.dumpLines();
  // The exact count keeps index 56 within the vector and on the shift line.
  ASSERT_EQ(lines.size(), 59u);
  // NumLock is pressed twice and cancels itself out, which leaves CapsLock, bit 40h of the BIOS
  // shift flags.
  EXPECT_EQ(lines[56], "shift: 40");
}

TEST(ScriptedKeys, BadScriptStopsBeforeTheProgramStarts) {
  ProbeRun run = runProbe({"keys"}, {{"PCHOST_KEYS", "ab<C-C-x>"}});
  EXPECT_EQ(run.status, 2);
  // Columns count from 1, so the faulty key after "ab" starts at column 3. The valid keys before
  // it are not typed either.
  EXPECT_EQ(run.errors, "key script: line 1, column 3: modifier C- given twice in <C-C-x>\n");
  EXPECT_EQ(run.dump(), "");
}

}  // namespace
}  // namespace pc::e2e
