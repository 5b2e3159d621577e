/*
 * Runs small programs, written as lambdas that receive the PC, through the whole runner and checks
 * what a caller sees: exit status, standard error and the dump file. Settings travel through
 * environment variables, so the fixture clears them around each test and then asks for a headless
 * run with a dump. The status is the program's own code, 0 when the keys run out, 1 for an
 * exception, 2 for a run refused before the program starts, and 128 plus the number for a signal.
 */
#include "frontends/runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/drive_map.h"
#include "platform/pc.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

// Cleared before and after each test, so that neither the caller's shell nor an earlier test
// steers a run.
const char* const kVariables[] = {"PCHOST_DISPLAY", "PCHOST_KEYS",    "PCHOST_KEYS_FILE",
                                  "PCHOST_DUMP",    "PCHOST_ADAPTER", "PCHOST_PRINTER",
                                  "PCHOST_DRIVE_C"};

// The marker lets a test tell a dump that was never written from an empty one.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return "<missing>";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// INT 16h with AH = 0 waits for a key and returns its word in AX. Once a headless script has no
// keys left, the call does not return but ends the run.
uint16_t readKey(Pc& pc) {
  Regs r;
  r.ax = 0;
  pc.interrupt(0x16, r);
  return r.ax;
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVariables) unsetenv(v);
    setenv("PCHOST_DISPLAY", "headless", 1);
    // ctest runs each test as a process of its own, side by side: one file each.
    dump_ = ::testing::TempDir() + "runner_test_dump_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(getpid());
    setenv("PCHOST_DUMP", dump_.c_str(), 1);
    std::remove(dump_.c_str());
  }
  void TearDown() override {
    for (const char* v : kVariables) unsetenv(v);
    std::remove(dump_.c_str());
  }

  // The arguments are taken by value because argv needs writable strings that outlive the call.
  // Each run replaces stderr_, so check it before the next one.
  int run(const ProgramMain& main, std::vector<std::string> args = {"runner_test"},
          CommandLineOptions options = {}) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // C programs expect argv[argc] to be null; argc itself does not count this entry.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStderr();
    int status = runProgram(int(args.size()), argv.data(), "C:\\RUNNER.COM", main, options);
    stderr_ = ::testing::internal::GetCapturedStderr();
    return status;
  }

  std::string dump_;
  std::string stderr_;
};

TEST_F(Runner, ReturnsTheProgramsCodeAndDumps) {
  EXPECT_EQ(run([](Pc&) { return 5; }), 5);
  EXPECT_EQ(firstLine(readFile(dump_)), "end: exit 5");
  EXPECT_EQ(stderr_, "");
}

TEST_F(Runner, ProgramEndingThroughDosGivesItsCode) {
  EXPECT_EQ(run([](Pc& pc) {
              Regs r;
              // Function 4Ch ends the program with the code in AL, here 9. The return of 1 below
              // would show up as the status if the call came back.
              r.ax = 0x4C09;
              pc.interrupt(0x21, r);
              return 1;
            }),
            9);
  EXPECT_EQ(firstLine(readFile(dump_)), "end: exit 9");
}

TEST_F(Runner, KeysExhaustedEndsTheRunWithStatusZero) {
  setenv("PCHOST_KEYS", "ab", 1);
  std::vector<uint16_t> got;
  EXPECT_EQ(run([&](Pc& pc) {
              // The loop has no way out of its own: the third read finds the script empty and ends
              // the run, so 7 is never returned.
              for (;;) got.push_back(readKey(pc));
              return 7;
            }),
            0);
  EXPECT_EQ(got, (std::vector<uint16_t>{0x1E61, 0x3062}));
  EXPECT_EQ(firstLine(readFile(dump_)), "end: keys exhausted");
}

TEST_F(Runner, BadKeyScriptStopsBeforeTheProgram) {
  setenv("PCHOST_KEYS", "ok<Nope>", 1);
  // An old dump is planted to show that a refused run removes it, so that nobody takes it for this
  // run's result.
  std::ofstream(dump_) << "stale dump\n";
  bool ran = false;
  EXPECT_EQ(run([&](Pc&) {
              ran = true;
              return 0;
            }),
            2);
  EXPECT_FALSE(ran);
  // "ok" fills columns 1 and 2, which puts the bad name at column 3.
  EXPECT_EQ(stderr_, "key script: line 1, column 3: unknown key name <Nope>\n");
  EXPECT_EQ(readFile(dump_), "<missing>");
}

TEST_F(Runner, FailureInsideTheProgramIsOneLineAndStatusOne) {
  EXPECT_EQ(run([](Pc&) -> int { throw std::runtime_error("disk on fire"); }), 1);
  EXPECT_EQ(stderr_, "runner_test: disk on fire\n");
  EXPECT_EQ(readFile(dump_), "<missing>");
}

TEST_F(Runner, CommandTailIsTheArgumentsJoinedWithBlanks) {
  std::string tail;
  run(
      [&](Pc& pc) {
        uint16_t psp = pc.dos().currentPsp();
        // The PSP holds the length of the tail at 80h and its text from 81h on.
        uint8_t length = pc.memory().byte(psp, 0x80);
        for (uint8_t i = 0; i < length; ++i)
          tail += char(pc.memory().byte(psp, uint16_t(0x81 + i)));
        return 0;
      },
      {"/some/dir/runner_test", "one", "two  three"});
  // DOS puts a blank in front of the tail when the command line has one.
  size_t start = tail.find_first_not_of(' ');
  ASSERT_NE(start, std::string::npos) << "empty tail";
  // The program's own path is not part of the tail, and the two blanks inside the last argument
  // survive unquoted.
  EXPECT_EQ(tail.substr(start), "one two  three");
  EXPECT_LE(start, 1u);
}

// The command line as the program reads it (tail or CMDLINE).
std::string commandLineOf(Pc& pc) {
  std::string line(4096, '\0');
  CommandLineText read = readCommandLine(pc.memory(), pc.dos().currentPsp(), line);
  line.resize(read.length);
  return read.status == CommandLineRead::ok ? line : "<unreadable>";
}

// Drive C: on a scratch directory, the host's working directory in it.
class RunnerOnDrive : public Runner {
 protected:
  void SetUp() override {
    // The base class comes first: it unsets PCHOST_DRIVE_C, which would undo the setting below.
    Runner::SetUp();
    back_ = std::filesystem::current_path();
    setenv("PCHOST_DRIVE_C", drive_.path().c_str(), 1);
    std::filesystem::current_path(drive_.path());
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it is put back before anything else
    // is taken down.
    std::filesystem::current_path(back_);
    Runner::TearDown();
  }
  void touch(const std::string& name) { std::ofstream(drive_.path() + "/" + name) << "x"; }

  testing::TempDir drive_;
  std::filesystem::path back_;
};

TEST_F(RunnerOnDrive, ArgumentsNamingHostFilesArePassedAsTheirDosNames) {
  touch("my help.hls");
  touch("x.hls");
  touch("X.HLS");
  const std::vector<std::string> args = {
      "runner_test", "my help.hls", "/d", "x.hls", drive_.path() + "/X.HLS", "missing file"};
  std::string line;
  EXPECT_EQ(run([&](Pc& pc) { return (line = commandLineOf(pc)), 0; }, args), 0) << stderr_;
  // X.HLS is already a valid DOS name and keeps it, so x.hls, which differs only in case, has to
  // become X~1.HLS. "/d" and "missing file" name no host file and pass unchanged.
  EXPECT_EQ(line, "MYHELP~1.HLS /d X~1.HLS C:\\X.HLS missing file");
  // A program whose arguments are host command text gets them as typed.
  EXPECT_EQ(run([&](Pc& pc) { return (line = commandLineOf(pc)), 0; }, args,
                {.dosNamesForHostFiles = false}),
            0);
  EXPECT_EQ(line, "my help.hls /d x.hls " + drive_.path() + "/X.HLS missing file");
}

TEST_F(RunnerOnDrive, ALongCommandLineReachesAProgramThatReadsCmdlineWhole) {
  // 150 characters, a blank and "/d" make 153, more than the 126 that the tail can take.
  const std::string longWord(150, 'w');
  std::string line;
  bool ran = false;
  EXPECT_EQ(run([&](Pc& pc) { return (line = commandLineOf(pc)), 0; },
                {"runner_test", longWord, "/d"}, {.readsCmdline = true}),
            0);
  // Read this way the text starts with a blank, which the count of 153 in the message below leaves
  // out.
  EXPECT_EQ(line, " " + longWord + " /d");
  // Any other program is refused it, and nothing runs.
  EXPECT_EQ(run([&](Pc&) { return (ran = true), 0; }, {"runner_test", longWord, "/d"}), 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(stderr_,
            "runner_test: the command line has 153 characters; this program takes at most 126\n");
  // Past what an environment block can hold, no program gets it.
  EXPECT_EQ(run([&](Pc&) { return (ran = true), 0; }, {"runner_test", std::string(30000, 'w')},
                {.readsCmdline = true}),
            2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(stderr_,
            "runner_test: the command line has 30000 characters; the PC passes at most "
            "28000\n");
  // 126 characters still fit the tail.
  EXPECT_EQ(run([&](Pc& pc) { return (line = commandLineOf(pc)), 0; },
                {"runner_test", std::string(123, 'w'), "/d"}),
            0);
  // 123 + 1 + 2 is exactly 126, the longest line accepted without readsCmdline.
  EXPECT_EQ(line, std::string(123, 'w') + " /d");
}

TEST_F(RunnerOnDrive, AWorkingDirectoryTooDeepForDosIsRefusedUnderAChosenDrive) {
  std::string deep = drive_.path();
  // Eight levels of nine characters make 72, over the limit of 63 whatever the scratch directory
  // is called. Each name has eight characters, so only the depth is at fault.
  for (int i = 0; i < 8; ++i) deep += "/deeplevl";
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  bool ran = false;
  EXPECT_EQ(run([&](Pc&) { return (ran = true), 0; }), 2);
  EXPECT_FALSE(ran);
  EXPECT_NE(stderr_.find("DOS allows 63 for a directory"), std::string::npos) << stderr_;
  // Without a chosen drive C: the directory becomes its root.
  unsetenv("PCHOST_DRIVE_C");
  // The starting value differs from the expected empty string, which stands for the root, so the
  // check also proves that the program ran.
  std::string current = "<none>";
  EXPECT_EQ(run([&](Pc& pc) { return (current = pc.dos().drives().currentDirectory()), 0; }), 0);
  EXPECT_EQ(current, "");
}

TEST_F(Runner, TerminationSignalEndsWith128PlusItsNumber) {
  EXPECT_EQ(run([](Pc& pc) {
              // Raising the signal does not end the program on the spot; the key read that follows
              // does, and the status is 128 + 15 = 143.
              std::raise(SIGTERM);
              readKey(pc);  // any service call notices it
              return 0;
            }),
            128 + SIGTERM);
  EXPECT_EQ(firstLine(readFile(dump_)), "end: signal " + std::to_string(SIGTERM));
}

TEST_F(Runner, NoTerminalAndNoKeyScriptIsAnErrorBeforeTheProgram) {
  unsetenv("PCHOST_DISPLAY");
  // A dump request alone would make a run without a terminal headless, and the error would not
  // appear.
  unsetenv("PCHOST_DUMP");
  // Standard input is kept aside while /dev/null takes its place, and is put back before the
  // checks so that later code finds it as it was.
  int savedIn = dup(0);
  int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  dup2(null, 0);
  close(null);
  bool ran = false;
  int status = run([&](Pc&) {
    ran = true;
    return 0;
  });
  dup2(savedIn, 0);
  close(savedIn);
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(stderr_,
            "runner_test: needs a terminal, or a headless run with a key script "
            "(PCHOST_DISPLAY=headless, PCHOST_KEYS or PCHOST_KEYS_FILE)\n");
}

TEST_F(Runner, NoDumpUnlessAsked) {
  unsetenv("PCHOST_DUMP");
  EXPECT_EQ(run([](Pc&) { return 0; }), 0);
  EXPECT_EQ(readFile(dump_), "<missing>");
}

}  // namespace
}  // namespace pc
