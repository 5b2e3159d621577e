// Child mode on an in-process PC: the child command taken from the command
// line, the command processor's path, and a run through DOS exec with the
// channel hooked while the child writes and unhooked after it.
#include "loader/child.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/interpreter.h"
#include "loader/startup.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax {
namespace {

using testing::LoaderMachine;

struct Case {
  std::string line, command;
};

TEST(ChildCommand, TakenBetweenTheFirstPairOfDoubleQuotes) {
  const std::string sixtyFive(65, 'x');
  const Case cases[] = {
      {"/C=\"prog args\"", "prog args"},
      {"/C= \"prog args\"", "prog args"},
      {"/C=\"prog    args\"", "prog args"},  // runs of blanks become one
      {"/C=\"prog\t\targs\"", "prog args"},
      {"/S \"a\" /C=", "a"},             // the quotes may stand anywhere
      {"/C=\"a\" \"b\"", "a"},           // the first pair counts
      {"/C=\"\"", ""},                   // nothing between them
      {"/C=prog args", ""},              // the host shell took the quotes
      {"/C=\"prog args", ""},            // no closing quote
      {"/C=\"" + sixtyFive + "\"", ""},  // the closing quote is past 64 characters
      {"\"" + std::string(63, 'y') + "\"", std::string(63, 'y')},
      // The joined line is cut at 66 characters: the quote at 67 is lost.
      {"/C=  \"" + std::string(61, 'z') + "\"", ""},
      {"/C=\"" + std::string(61, 'z') + "\"", std::string(61, 'z')},
  };
  for (const Case& c : cases) EXPECT_EQ(childCommandOf(c.line).view(), c.command) << c.line;
}

TEST(ChildCommand, CaseIsKept) {
  EXPECT_EQ(childCommandOf("/c=\"ls -l Docs\"").view(), "ls -l Docs");
}

class ChildMode : public ::testing::Test {
 protected:
  void TearDown() override { uninstallChannel(); }

  // Runs child mode as the loader's process, the commands the channel saw
  // recorded, and returns the loader's exit code.
  int run(const std::string& line) {
    std::optional<uint16_t> psp = lm.pc().dos().createProcess("C:\\MIRTAX.COM", line);
    EXPECT_TRUE(psp);
    loaderPsp = *psp;
    return lm.pc().dos().runProcess(*psp, [](pc::Pc&) { return startLoader(record); }).code;
  }

  static void record() {
    seen.emplace_back(commandText());
    hookedWhileRunning = hookedInterrupt();
    clearCommand();
  }

  LoaderMachine lm;
  uint16_t loaderPsp = 0;
  static inline std::vector<std::string> seen;
  static inline int hookedWhileRunning = 0;
};

TEST_F(ChildMode, WithoutQuotesNothingIsHooked) {
  seen.clear();
  const pc::FarPtr bios = lm.pc().vector(0x10);
  EXPECT_EQ(run("/C=true"), 0);
  EXPECT_EQ(lm.pc().vector(0x10), bios);
  bool found = false;
  for (int row = 1; row <= 25; ++row)
    if (lm.text(row).find("Invalid child process specified.") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

TEST_F(ChildMode, TheChildsOutputPassesTheChannelAndTheVectorIsPutBack) {
  seen.clear();
  const pc::FarPtr bios = lm.pc().vector(0x10);
  // The child's status is the loader's.
  EXPECT_EQ(run("/C=\"printf '\\377\\377ONE/x\\377\\377TWO/'; exit 3\""), 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_EQ(hookedWhileRunning, 0x10);
  EXPECT_EQ(lm.pc().vector(0x10), bios);
}

TEST_F(ChildMode, PrinterModeWatchesThePrinterInterrupt) {
  seen.clear();
  hookedWhileRunning = 0;
  const pc::FarPtr printer = lm.pc().vector(0x17);
  const std::string script = "printf '\\377\\377ONE/'\nprintf '\\377\\377TWO/' > \"$PCHOST_PRN\"\n";
  lm.writeFile("p.sh", std::vector<uint8_t>(script.begin(), script.end()));
  EXPECT_EQ(run("/I=LPT /C=\"sh p.sh\""), 0);
  // Only what goes to the printer is watched.
  EXPECT_EQ(seen, (std::vector<std::string>{"TWO"}));
  EXPECT_EQ(hookedWhileRunning, 0x17);
  EXPECT_EQ(lm.pc().vector(0x17), printer);
}

TEST_F(ChildMode, TheStartRequestRunsComspecWithSlashC) {
  seen.clear();
  run("/C=\"echo ab cd > out.txt\"");
  const uint16_t stack = uint16_t(loaderPsp + programLayout::stackParagraph);
  const uint16_t base = programLayout::startRequest;
  pc::Memory& m = lm.memory();
  std::string name;
  for (uint16_t i = 0; m.byte(stack, uint16_t(base + i)); ++i)
    name += char(m.byte(stack, uint16_t(base + i)));
  EXPECT_EQ(name, "C:\\COMMAND.COM");
  const uint16_t block = uint16_t(base + 0xD4);
  const pc::FarPtr tail = m.farPtr(stack, uint16_t(block + 2));
  std::string text;
  const uint8_t length = m.byte(tail.segment, tail.offset);
  for (uint16_t i = 0; i < length; ++i)
    text += char(m.byte(tail.segment, uint16_t(tail.offset + 1 + i)));
  EXPECT_EQ(text, " /C echo ab cd > out.txt");
  EXPECT_EQ(m.byte(tail.segment, uint16_t(tail.offset + 1 + length)), 0x0D);
  EXPECT_EQ(m.word(stack, block), m.word(loaderPsp, 0x2C));  // the loader's environment
  // The first file control block holds what 29h made of the tail's "/C".
  const pc::FarPtr fcb1 = m.farPtr(stack, uint16_t(block + 6));
  EXPECT_EQ(fcb1, (pc::FarPtr{stack, uint16_t(base + 0x88)}));
  std::ifstream out(std::filesystem::path(lm.dir.path()) / "out.txt");
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "ab cd");
}

void ignoreCommand() {
  clearCommand();
}

TEST(ChildModeEnd, TheLoaderEndsWithTheChildsStatusAndKeepsTheScreen) {
  const struct {
    std::string line;
    int status;
  } cases[] = {
      {"/C=\"true\"", 0},
      {"/C=\"exit 1\"", 1},
      {"/C=\"no-such-program\"", 127},  // the shell found no such command
      {"/C=\"kill -9 $$\"", 128 + 9},   // killed by a signal
      {"/C=true", 0},                   // no child: nothing to fail
  };
  for (const auto& c : cases) {
    LoaderMachine lm;
    std::optional<uint16_t> psp = lm.pc().dos().createProcess("C:\\MIRTAX.COM", c.line);
    ASSERT_TRUE(psp);
    EXPECT_FALSE(lm.pc().keepsScreenAfterEnd());
    int status =
        lm.pc().dos().runProcess(*psp, [](pc::Pc&) { return startLoader(ignoreCommand); }).code;
    uninstallChannel();
    EXPECT_EQ(status, c.status) << c.line;
    EXPECT_TRUE(lm.pc().keepsScreenAfterEnd()) << c.line;
  }
}

// While the child runs, the loader's process waits in DOS for it: the
// terminate command unhooks the loader and says so, but the block stays the
// loader's until the child has ended and the loader ends with it.
TEST(ChildModeEnd, TerminateWhileTheChildRunsUnhooksAndLetsTheChildFinish) {
  LoaderMachine lm;
  const pc::FarPtr bios = lm.pc().vector(0x10);
  std::optional<uint16_t> psp = lm.pc().dos().createProcess(
      "C:\\MIRTAX.COM", "/C=\"printf '\\377\\377*TV/';echo after;exit 3\"");
  ASSERT_TRUE(psp);
  const uint16_t loader = *psp;
  uint16_t ownerAfterTerminate = 0;
  pc::ProcessResult result = lm.pc().dos().runProcess(loader, [&](pc::Pc&) {
    int code = startLoader(executeCommand);
    ownerAfterTerminate = lm.memory().word(uint16_t(loader - 1), 1);
    return code;
  });
  uninstallChannel();
  EXPECT_EQ(result.code, 3);
  EXPECT_FALSE(result.resident);
  EXPECT_EQ(ownerAfterTerminate, loader);
  EXPECT_EQ(lm.pc().vector(0x10), bios);
  bool removed = false, after = false;
  for (int row = 1; row <= 25; ++row) {
    if (lm.text(row).find("now removed from memory.") != std::string::npos) removed = true;
    if (lm.text(row).find("after") != std::string::npos) after = true;
  }
  EXPECT_TRUE(removed);
  EXPECT_TRUE(after);
}

TEST_F(ChildMode, CommandProcessorPathComesFromTheEnvironment) {
  pc::Memory& m = lm.memory();
  const uint16_t env = 0x9000;
  const char strings[] = "PATH=C:\\\0COMSPEC=D:\\SHELL.COM\0\0";
  m.write(env, 0, strings, sizeof strings);
  EXPECT_EQ(commandProcessorPath(env).view(), "D:\\SHELL.COM");
  const char none[] = "PATH=C:\\\0COMSPECX=1\0\0";
  m.write(env, 0, none, sizeof none);
  EXPECT_EQ(commandProcessorPath(env).view(), "");
}

TEST_F(ChildMode, AChildLineLongerThan66IsCut) {
  // The line is cut at 66 characters: after the 14 of "C:\COMMAND.COM"
  // the tail keeps 52.
  seen.clear();
  const std::string command = "echo " + std::string(50, 'q') + " > long.txt";
  run("/C=\"" + command.substr(0, 60) + "\"");
  const uint16_t stack = uint16_t(loaderPsp + programLayout::stackParagraph);
  const pc::FarPtr tail =
      lm.memory().farPtr(stack, uint16_t(programLayout::startRequest + 0xD4 + 2));
  EXPECT_EQ(lm.memory().byte(tail.segment, tail.offset), 66 - 14);
}

}  // namespace
}  // namespace mirtax
