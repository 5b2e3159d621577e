/*
 * Checks that a process's command line is recovered from its prefix or, when it is too long for
 * the tail there, from CMDLINE in its environment. Each test creates a process with a chosen tail,
 * reads the line into a buffer of chosen size and compares status and text.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

struct Read {
  CommandLineRead status;
  std::string text;
};

Read readFrom(DosMachine& m, uint16_t psp, size_t capacity = 4096) {
  std::string buffer(capacity, '\0');
  CommandLineText read = readCommandLine(m.memory(), psp, buffer);
  // Cut to the reported length, so the text holds only what the reader claims.
  buffer.resize(read.length);
  return {read.status, buffer};
}

uint16_t processWith(DosMachine& m, const std::string& tail) {
  std::optional<uint16_t> psp = m.dos().createProcess("C:\\QUILLO.EXE", tail);
  EXPECT_TRUE(psp);
  return psp.value_or(0);
}

TEST(CommandLine, AShortTailIsReadFromThePrefix) {
  DosMachine m;
  Read read = readFrom(m, processWith(m, " x.hls /d"));
  EXPECT_EQ(read.status, CommandLineRead::ok);
  EXPECT_EQ(read.text, " x.hls /d");
}

TEST(CommandLine, ALongLineIsReadWholeFromCmdline) {
  DosMachine m;
  const std::string line = "C:\\" + std::string(150, 'A') + "\\X.HLS /D";
  Read read = readFrom(m, processWith(m, line));
  EXPECT_EQ(read.status, CommandLineRead::ok);
  // A long line comes back with a blank in front, as a short tail has.
  EXPECT_EQ(read.text, " " + line);
}

TEST(CommandLine, ALongLineThatCannotBeReadWholeSaysSo) {
  DosMachine m;
  const std::string line = std::string(140, 'a') + " /D";
  const uint16_t psp = processWith(m, line);
  // The line has 143 characters and the blank makes 144, so 143 is one too few.
  EXPECT_EQ(readFrom(m, psp, 100).status, CommandLineRead::tooLong);
  EXPECT_EQ(readFrom(m, psp, 143).status, CommandLineRead::tooLong);
  EXPECT_EQ(readFrom(m, psp, 144).status, CommandLineRead::ok);

  // CMDLINE that does not go with the tail: left from another program.
  m.memory().setByte(psp, 0x81, 'b');
  EXPECT_EQ(readFrom(m, psp).status, CommandLineRead::missing);
  // No environment at all.
  m.memory().setWord(psp, 0x2C, 0);
  EXPECT_EQ(readFrom(m, psp).status, CommandLineRead::missing);
}

}  // namespace
}  // namespace pc
