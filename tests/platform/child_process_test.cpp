/*
 * Runs real /bin/sh scripts as children of an emulated PC and checks what crosses between the two:
 * exit status, terminal output, keys, printer bytes, environment and memory. The fixture gives
 * each test a temporary directory that is both drive C and the child's working directory, so a
 * script can leave files that the test reads back. Output is judged in text memory at B800 and
 * through handlers chained in front of int 10h and int 17h. Tests of abnormal ends throw from such
 * a handler or send a signal, then use the pid a script wrote to show that the process is gone.
 */
#include "platform/child_process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/bios.h"
#include "platform/host/terminal_description.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc {
namespace {

// The segment that names the child. A ProcessEnd thrown with this value ends the child itself; one
// with another segment, such as 0x3000, passes through runChild.
constexpr uint16_t kPsp = 0x2000;

class ChildProcessTest : public ::testing::Test {
 protected:
  ChildProcessTest() : dir_(makeDirectory()), machine_(settings(dir_), fe_) {}
  // The body runs before the members are destroyed, so the directory goes while machine_ still
  // exists.
  ~ChildProcessTest() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  static std::string makeDirectory() {
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real name
    // afterwards.
    std::string t = "/tmp/pchost-child-test-XXXXXX";
    if (!mkdtemp(t.data())) ADD_FAILURE() << "no temporary directory";
    return t;
  }
  static Settings settings(const std::string& dir) {
    Settings s;
    s.shell = "/bin/sh";
    s.driveC = dir;
    return s;
  }

  int run(const std::string& script, uint16_t psp = kPsp) {
    return runChild(machine_, ChildSpec{{"/bin/sh", "-c", script}, dir_, psp});
  }

  // Row `r` (from 0) of the text page, characters only, trailing blanks cut.
  std::string row(int r) {
    std::string s;
    // A row takes 160 bytes with the characters at even offsets: row 1, column 2 is at 164.
    for (int c = 0; c < 80; ++c)
      s.push_back(char(machine_.memory().byte(0xB800, uint16_t(r * 160 + c * 2))));
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  // A file that was not written reads as an empty string, on which std::stoi throws.
  std::string file(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Installs a handler in vector n that records what the test wants and
  // chains to the handler that was there.
  void hook(uint8_t n, std::function<void(Regs&)> before) {
    // Fetched before setVector replaces it, or the chain would call itself. Since `before` runs
    // first, an exception from it keeps the call from the earlier handler.
    FarPtr previous = machine_.vector(n);
    machine_.setVector(n, machine_.addHandler([this, previous, before](Regs& r) {
      before(r);
      machine_.callFar(previous, r);
    }));
  }

  std::string dir_;
  testing::FakeFrontEnd fe_;
  Pc machine_;
};

struct ExitCase {
  const char* script;
  int status;
};

// A child ended by a signal reports 128 plus its number, as shells do: SIGTERM (15) gives 143,
// SIGKILL (9) gives 137.
TEST_F(ChildProcessTest, ExitStatusComesBack) {
  for (auto [script, status] :
       {ExitCase{"exit 0", 0}, ExitCase{"exit 3", 3}, ExitCase{"exit 255", 255},
        ExitCase{"kill -TERM $$", 128 + SIGTERM}, ExitCase{"kill -KILL $$", 128 + SIGKILL}})
    EXPECT_EQ(run(script), status) << script;
}

// A missing program, a missing directory and an empty argument list give -1, which no exit status
// from 0 to 255 can equal.
TEST_F(ChildProcessTest, ProgramOrDirectoryThatCannotStart) {
  EXPECT_EQ(runChild(machine_, ChildSpec{{"/no/such/program"}, dir_, kPsp}), -1);
  EXPECT_EQ(runChild(machine_, ChildSpec{{"/bin/sh", "-c", "exit 0"}, dir_ + "/missing", kPsp}),
            -1);
  EXPECT_EQ(runChild(machine_, ChildSpec{{}, dir_, kPsp}), -1);
}

TEST_F(ChildProcessTest, OutputReachesScreenMemoryAndTheHookInInt10) {
  std::string teletype;
  hook(0x10, [&](Regs& r) {
    if (r.ah() == 0x0E) teletype.push_back(char(r.al()));
  });
  ASSERT_EQ(run("printf 'first line\\nsecond\\n'; exit 4"), 4);
  EXPECT_EQ(row(0), "first line");
  EXPECT_EQ(row(1), "second");
  // The terminal turns each line end into CR LF; every character went by itself.
  EXPECT_EQ(teletype, "first line\r\nsecond\r\n");
  EXPECT_EQ(machine_.bios().cursor(0).row, 2);
}

// seq writes about 169,000 bytes, so output may still be queued when the shell exits. The last
// line has no line end and stays on the bottom row, with 30000 above it.
TEST_F(ChildProcessTest, OutputLeftInTheTerminalWhenTheChildEndsIsShown) {
  ASSERT_EQ(run("seq 1 30000; printf end"), 0);
  EXPECT_EQ(row(23), "30000");
  EXPECT_EQ(row(24), "end");
}

TEST_F(ChildProcessTest, ChildStartsWithTheLinksTerminalAndDirectory) {
  // Set in the host's environment to show that it is withheld: the script prints "none" when the
  // variable is unset.
  setenv("PCHOST_KEYS", "<Esc>", 1);
  std::string script =
      "echo \"$TERM|$PCHOST_DISPLAY|${PCHOST_KEYS-none}|$PCHOST_SEGMENT|$(stty size)\" > env;"
      "pwd > dir; test -p \"$PCHOST_PRN\" && test -f \"$PCHOST_MEMORY\" && echo yes > links";
  ASSERT_EQ(run(script, 0x0ABC), 0);
  unsetenv("PCHOST_KEYS");
  // The build compiles the console's description next to the programs when
  // it has tic; the children then name it.
  bool compiled = std::filesystem::exists(PCHOST_BINARY_DIR "/terminfo/compiled.stamp");
  EXPECT_EQ(consoleTerminfoDirectory(), compiled ? PCHOST_BINARY_DIR "/terminfo" : "");
  EXPECT_EQ(file("env"),
            std::string(compiled ? "pc-console" : "ansi") + "|headless|none|0ABC|25 80\n");
  char real[4096];
  // pwd may print the resolved path, so links in the temporary path are resolved here too.
  ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
  EXPECT_EQ(file("dir"), std::string(real) + "\n");
  EXPECT_EQ(file("links"), "yes\n");
}

TEST_F(ChildProcessTest, ChildWritesThePcMemory) {
  // The byte lands in the child's own program block, found from PCHOST_SEGMENT.
  std::string script =
      "printf 'Z' | dd of=\"$PCHOST_MEMORY\" bs=1 seek=$((0x$PCHOST_SEGMENT * 16 + 256)) "
      "conv=notrunc 2>/dev/null";
  // 0x0ABC * 16 + 256 is 0xACC0, the linear address of 0ABC:0100. conv=notrunc keeps dd from
  // cutting the memory file off at that point.
  ASSERT_EQ(run(script, 0x0ABC), 0);
  EXPECT_EQ(machine_.memory().byte(0x0ABC, 0x100), 'Z');
  EXPECT_EQ(machine_.memory().byte(0x0ABC, 0x0FF), 0);
}

TEST_F(ChildProcessTest, KeysFromTheRingReachTheChild) {
  for (char c : std::string("yes")) fe_.keys.push_back(charKeyWord(uint8_t(c)));
  fe_.keys.push_back(*keyWord(Key::Enter, mod::none));
  ASSERT_EQ(run("read x; echo \"got $x\""), 0);
  EXPECT_EQ(row(0), "yes");  // the terminal's echo
  EXPECT_EQ(row(1), "got yes");
  EXPECT_TRUE(fe_.keys.empty());
}

// A child that computes for a while says nothing, but is not waiting for
// input: the keys of a script come once it waits (its echo after its output).
TEST_F(ChildProcessTest, KeysWaitWhileTheChildIsStillRunning) {
  fe_.keys = {charKeyWord('k'), *keyWord(Key::Enter, mod::none)};
  ASSERT_EQ(run("i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done; echo AFTER; read x; "
                "echo \"got $x\""),
            0);
  EXPECT_EQ(row(0), "AFTER");
  EXPECT_EQ(row(1), "k");
  EXPECT_EQ(row(2), "got k");
}

TEST_F(ChildProcessTest, KeysArriveAsTerminalSequences) {
  fe_.keys = {*keyWord(Key::Up, mod::none), *keyWord(Key::F5, mod::none), 0x00E1};
  // Raw mode passes the bytes on unedited, and dd stops after exactly ten: three for Up, five for
  // F5 and two for code E1h, sharp s, in UTF-8.
  ASSERT_EQ(run("stty raw -echo; dd bs=1 count=10 2>/dev/null > keys; stty sane"), 0);
  EXPECT_EQ(file("keys"), "\x1b[A\x1b[15~\xc3\x9f");
}

TEST_F(ChildProcessTest, KeyWordsPutIntoTheRingDirectlyGoToTheChild) {
  // These words skip the front end's queue and are in the BIOS ring before the child starts; the
  // carriage return completes the line for read.
  for (char c : std::string("hi\r")) machine_.bios().pushKey(charKeyWord(uint8_t(c)));
  ASSERT_EQ(run("read x; echo \"[$x]\" > typed"), 0);
  EXPECT_EQ(file("typed"), "[hi]\n");
}

TEST_F(ChildProcessTest, PrinterBytesGoThroughInt17) {
  std::string printed;
  bool dxZero = true;
  hook(0x17, [&](Regs& r) {
    if (r.ah() != 0) return;
    printed.push_back(char(r.al()));
    dxZero = dxZero && r.dx == 0;
  });
  // The script opens the printer twice, so the first close must not end the reading. Octal 377
  // checks that a byte outside ASCII arrives unchanged.
  ASSERT_EQ(run("printf 'P\\377Q' > \"$PCHOST_PRN\"; printf '\\033E' > \"$PCHOST_PRN\""), 0);
  // The literal is split because an E straight after \x1b would be read as another hex digit.
  EXPECT_EQ(printed,
            "P\xffQ\x1b"
            "E");
  EXPECT_TRUE(dxZero);
}

TEST_F(ChildProcessTest, DeviceStatusReportAnswersWithTheCursorAfterTheTextBefore) {
  // "ab" on the second line leaves the cursor at row 2, column 3, counted from 1. "min 0 time 50"
  // makes dd give up after five seconds instead of hanging without an answer.
  std::string script =
      "printf 'line one\\nab'; stty raw -echo min 0 time 50; printf '\\033[6n';"
      "dd bs=32 count=1 2>/dev/null > reply; stty sane";
  ASSERT_EQ(run(script), 0);
  EXPECT_EQ(file("reply"), "\x1b[2;3R");
}

// The state letter follows the last ')' because the command name may itself contain parentheses:
// "12 (sh) Z" has it two places on. A zombie counts as gone, as it has ended and only waits to be
// collected.
bool processGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// Polls, because a signalled process takes a moment to disappear.
bool endsWithin(pid_t pid, std::chrono::seconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!processGone(pid)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST_F(ChildProcessTest, GrandchildrenLeftRunningDoNotHoldThePcAndGetAHangUp) {
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run("sleep 100 & echo $! > pid; echo started"), 0);
  // The background sleep keeps the terminal open, so waiting for end of file would take 100
  // seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(row(0), "started");
  pid_t pid = std::stoi(file("pid"));
  EXPECT_TRUE(endsWithin(pid, std::chrono::seconds(20)));
}

TEST_F(ChildProcessTest, GrandchildrenThatKeepWritingOrIgnoreTheHangUpDoNotHoldThePc) {
  // The terminal's hang-up when the shell ends does not stop these two.
  for (const char* script :
       {"(trap '' HUP; while :; do echo tick; sleep 0.01; done) & echo $! > pid",
        "(trap '' HUP; sleep 100) & echo $! > pid"}) {
    auto start = std::chrono::steady_clock::now();
    // One process keeps producing output, the other silently holds the terminal. Both ignore the
    // hang-up, so the test kills them itself.
    EXPECT_EQ(run(script), 0) << script;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << script;
    ::kill(std::stoi(file("pid")), SIGKILL);
  }
}

TEST_F(ChildProcessTest, AHookInInt10CanRunAChildOfItsOwn) {
  int innerStatus = -2;
  // The inner child finishes before N is passed on, hence "innerNouter". Its own output comes
  // through this hook too, but holds no capital N, so it starts no further child.
  hook(0x10, [&](Regs& r) {
    if (r.ah() == 0x0E && r.al() == 'N')
      innerStatus =
          runChild(machine_, ChildSpec{{"/bin/sh", "-c", "printf inner; exit 5"}, dir_, 0x3000});
  });
  ASSERT_EQ(run("printf N; sleep 0.2; printf outer; exit 6"), 6);
  EXPECT_EQ(innerStatus, 5);
  EXPECT_EQ(row(0), "innerNouter");
}

TEST_F(ChildProcessTest, ProcessEndOfTheChildFromAHookEndsItWithItsCode) {
  hook(0x10, [&](Regs& r) {
    if (r.ah() == 0x0E && r.al() == 'Q') throw ProcessEnd{kPsp, 7};
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run("echo $$ > pid; printf Q; sleep 100"), 7);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(endsWithin(std::stoi(file("pid")), std::chrono::seconds(20)));
}

TEST_F(ChildProcessTest, OtherEndsFromAHookKillTheChildAndPropagate) {
  hook(0x10, [&](Regs& r) {
    if (r.ah() != 0x0E) return;
    // The pid recorded below is that of the background sleep, so the check covers more than the
    // shell.
    if (r.al() == 'P') throw ProcessEnd{0x3000, 1};
    if (r.al() == 'M') throw MachineStop{MachineStop::Reason::signal, SIGINT};
  });
  EXPECT_THROW(run("sleep 100 & echo $! > pid; printf P; sleep 100"), ProcessEnd);
  EXPECT_TRUE(endsWithin(std::stoi(file("pid")), std::chrono::seconds(20)));
  EXPECT_THROW(run("sleep 100 & echo $! > pid; printf M; sleep 100"), MachineStop);
  EXPECT_TRUE(endsWithin(std::stoi(file("pid")), std::chrono::seconds(20)));
}

TEST_F(ChildProcessTest, TerminationSignalKillsTheChildAndStopsTheMachine) {
  try {
    // $PPID is the test process; the signal must be caught while the child runs, or it would end
    // the test program.
    run("echo $$ > pid; kill -TERM $PPID; sleep 100");
    ADD_FAILURE() << "no MachineStop";
  } catch (const MachineStop& stop) {
    EXPECT_EQ(stop.reason, MachineStop::Reason::signal);
    EXPECT_EQ(stop.signal, SIGTERM);
  }
  EXPECT_TRUE(endsWithin(std::stoi(file("pid")), std::chrono::seconds(20)));
}

TEST_F(ChildProcessTest, QuietChildWithTheKeysUsedUpEndsTheRun) {
  // One Enter satisfies read and its echo takes row 0. After that the child is silent with no key
  // left, so the run stops instead of waiting out the sleep.
  fe_.keys.push_back(charKeyWord('\r'));
  try {
    run("echo $$ > pid; read x; echo read; sleep 100");
    ADD_FAILURE() << "no MachineStop";
  } catch (const MachineStop& stop) {
    EXPECT_EQ(stop.reason, MachineStop::Reason::keysExhausted);
  }
  EXPECT_EQ(row(1), "read");
  EXPECT_TRUE(endsWithin(std::stoi(file("pid")), std::chrono::seconds(20)));
}

}  // namespace
}  // namespace pc
