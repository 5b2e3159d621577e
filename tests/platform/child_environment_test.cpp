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
  auto env = childEnvironment(host, {"/dev/shm/mem", 0x0ABC, "/tmp/p/prn"});
  EXPECT_THAT(env, ::testing::UnorderedElementsAre(
                       "HOME=/home/u", "PATH=/bin", "PCHOST_ADAPTER=cga",
                       "PCHOST_MEMORY=/dev/shm/mem", "PCHOST_SEGMENT=0ABC", "PCHOST_PRN=/tmp/p/prn",
                       "PCHOST_DISPLAY=headless", "TERM=ansi"));
}

TEST(ChildEnvironmentTest, LeavesOutAMissingPrinterAndKeepsLookAlikeNames) {
  const char* host[] = {"PCHOST_PRN=/old", "TERMINAL=x", "PCHOST_KEYSX=1", "NOEQUALS", nullptr};
  auto env = childEnvironment(host, {"/m", 0xF, ""});
  EXPECT_THAT(env, Not(Contains(StartsWith("PCHOST_PRN="))));
  EXPECT_THAT(env, Contains("TERMINAL=x"));
  EXPECT_THAT(env, Contains("PCHOST_KEYSX=1"));
  EXPECT_THAT(env, Contains("NOEQUALS"));
  EXPECT_THAT(env, Contains("PCHOST_SEGMENT=000F"));
}

}  // namespace
}  // namespace pc
