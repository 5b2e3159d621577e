#include "platform/host/child_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pc {
namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

TEST(ChildEnvironmentTest, AddsTheLinksAndKeepsTheRest) {
  const char* host[] = {
      "HOME=/home/u",    "PATH=/bin",          "TERM=xterm-256color", "PCHOST_DISPLAY=terminal",
      "PCHOST_KEYS=abc", "PCHOST_KEYS_FILE=k", "PCHOST_DUMP=/tmp/d",  "PCHOST_SEGMENT=1234",
      "LINES=50",        "COLUMNS=132",        "PCHOST_ADAPTER=cga",  nullptr};
  auto env = childEnvironment(host, {"/dev/shm/mem", 0x0ABC, "/tmp/p/prn", "/opt/pc/terminfo"});
  EXPECT_THAT(
      env, ::testing::UnorderedElementsAre("HOME=/home/u", "PATH=/bin", "PCHOST_ADAPTER=cga",
                                           "PCHOST_MEMORY=/dev/shm/mem", "PCHOST_SEGMENT=0ABC",
                                           "PCHOST_PRN=/tmp/p/prn", "PCHOST_DISPLAY=headless",
                                           "TERM=pc-console", "TERMINFO_DIRS=/opt/pc/terminfo:"));
}

// The console's description comes first; the host's directories, and with
// the empty element the system's, are still searched after it. The host's
// line-drawing setting belonged to the host's terminal.
TEST(ChildEnvironmentTest, PutsTheConsoleDescriptionBeforeTheHostsTerminfo) {
  const char* host[] = {"TERMINFO_DIRS=/usr/local/ti:/home/u/ti", "NCURSES_NO_UTF8_ACS=0",
                        "TERMINFO=/home/u/one", nullptr};
  auto env = childEnvironment(host, {"/m", 1, "", "/b/terminfo"});
  EXPECT_THAT(env, Contains("TERMINFO_DIRS=/b/terminfo:/usr/local/ti:/home/u/ti"));
  EXPECT_THAT(env, Contains("TERM=pc-console"));
  EXPECT_THAT(env, Contains("TERMINFO=/home/u/one"));
  EXPECT_THAT(env, Not(Contains(StartsWith("NCURSES_NO_UTF8_ACS="))));
}

// Without the compiled description: the ansi entry, and curses told to draw
// lines with Unicode characters in a UTF-8 locale instead of the entry's code
// page 437 bytes.
TEST(ChildEnvironmentTest, WithoutTheDescriptionFallsBackToAnsi) {
  const char* host[] = {"TERM=xterm", "TERMINFO_DIRS=/usr/local/ti", "NCURSES_NO_UTF8_ACS=0",
                        nullptr};
  auto env = childEnvironment(host, {"/m", 1, "", ""});
  EXPECT_THAT(env, Contains("TERM=ansi"));
  EXPECT_THAT(env, Contains("NCURSES_NO_UTF8_ACS=1"));
  EXPECT_THAT(env, Not(Contains(StartsWith("NCURSES_NO_UTF8_ACS=0"))));
  EXPECT_THAT(env, Contains("TERMINFO_DIRS=/usr/local/ti"));
}

TEST(ChildEnvironmentTest, LeavesOutAMissingPrinterAndKeepsLookAlikeNames) {
  const char* host[] = {"PCHOST_PRN=/old", "TERMINAL=x", "PCHOST_KEYSX=1", "NOEQUALS", nullptr};
  auto env = childEnvironment(host, {"/m", 0xF, "", ""});
  EXPECT_THAT(env, Not(Contains(StartsWith("PCHOST_PRN="))));
  EXPECT_THAT(env, Contains("TERMINAL=x"));
  EXPECT_THAT(env, Contains("PCHOST_KEYSX=1"));
  EXPECT_THAT(env, Contains("NOEQUALS"));
  EXPECT_THAT(env, Contains("PCHOST_SEGMENT=000F"));
}

}  // namespace
}  // namespace pc
