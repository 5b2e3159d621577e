// The terminal front end on a pseudo-terminal: raw mode and its restoring,
// frames, keys into the BIOS ring, the Esc timeout, signals, and the
// terminal given back when the process dies.
#include "frontends/terminal_frontend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bios.h"
#include "platform/pc.h"

namespace pc {
namespace {

using namespace std::chrono_literals;

// Reads everything the front end writes to the terminal, so that it never
// finds the terminal full.
class TerminalReader {
 public:
  // The thread starts reading at once, so a reader made before start() sees the front end's first
  // bytes too.
  explicit TerminalReader(int master) : master_(master), thread_([this] { run(); }) {}
  ~TerminalReader() {
    done_ = true;
    // run() looks at done_ again after each poll of at most 10 ms, so the join is short. It has to
    // be over before a test closes the master, or the thread would go on using a closed
    // descriptor.
    thread_.join();
  }
  std::string text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }
  // Searches all the text since the reader was made, so a string that came earlier succeeds at
  // once. A test that wants new output only has to remember text().size() first.
  bool waitFor(const std::string& what, std::chrono::milliseconds patience = 5000ms) {
    auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      if (text().find(what) != std::string::npos) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

 private:
  void run() {
    char buf[4096];
    while (!done_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      ssize_t n = read(master_, buf, sizeof buf);
      // A failed or empty read just goes round again; only done_ ends the loop.
      if (n <= 0) continue;
      // Locked after the read, not around it, so that text() waits for the append at most.
      std::lock_guard<std::mutex> lock(mutex_);
      text_.append(buf, size_t(n));
    }
  }
  int master_;
  std::mutex mutex_;
  std::string text_;
  std::atomic<bool> done_{false};
  // Declared last because members are built in order of declaration: run() may use all the others
  // as soon as the thread exists.
  std::thread thread_;
};

class TerminalFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows come first: 25 rows of 80 columns, the size of the PC text screen.
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  // Both descriptors are the slave side: what a test writes to the master arrives as typed input,
  // and what the front end draws can be read from the master.
  TerminalFrontEnd::Options options() const { return {slave_, slave_, true, false}; }
  void type(const std::string& bytes) {
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  termios now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  // The settings belong to the terminal, not to a process or descriptor, so this also sees what a
  // forked child left behind.
  void expectRestored() const {
    termios t = now();
    EXPECT_EQ(t.c_lflag, before_.c_lflag);
    EXPECT_EQ(t.c_iflag, before_.c_iflag);
    EXPECT_EQ(t.c_oflag, before_.c_oflag);
    EXPECT_EQ(t.c_cflag, before_.c_cflag);
  }

  // They stay -1 if openpty fails. TearDown runs even then, and close(-1) merely returns an error.
  int master_ = -1, slave_ = -1;
  termios before_{};
  Settings settings_;
};

TEST_F(TerminalFrontEndTest, StartTakesTheTerminalAndStopGivesItBack) {
  // Made first and so destroyed last: it still empties the terminal while the machine and the
  // front end are being destroyed.
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  termios raw = now();
  // Without these flags keys arrive one by one and unechoed, and Ctrl-C is a byte instead of a
  // signal. Clearing IXON and ICRNL does the same for Ctrl-S and Ctrl-Q and keeps Enter a carriage
  // return.
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));
  // Switches to the alternate screen, then turns autowrap off.
  EXPECT_TRUE(reader.waitFor("\x1b[?1049h\x1b[?7l"));
  EXPECT_EQ(fe.inputFd(), slave_);

  fe.stop(machine);
  expectRestored();
  EXPECT_TRUE(reader.waitFor(std::string(leaveSequence())));
  EXPECT_EQ(fe.inputFd(), -1);
  // Lets the last bytes of the first stop reach the reader, so that the size taken next is final.
  std::this_thread::sleep_for(50ms);
  size_t seen = reader.text().size();
  fe.stop(machine);  // a second stop changes nothing and sends nothing
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(reader.text().size(), seen);
  expectRestored();
}

TEST_F(TerminalFrontEndTest, DrawsTheActivePageAndThenOnlyChanges) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  FarPtr page = machine.bios().activePageAddress();
  // Two bytes a cell: cell 81 is row 1, column 1, counted from 0. The high byte 1Eh is yellow on
  // blue, hence 93;44 below.
  machine.memory().setWord(page.segment, uint16_t(page.offset + 2 * 81), 0x1E51);  // "Q"
  fe.start(machine);
  EXPECT_TRUE(reader.waitFor("\x1b[93;44mQ"));
  size_t seen = reader.text().size();

  machine.memory().setWord(page.segment, uint16_t(page.offset + 160 * 3 + 2 * 4), 0x075A);
  // tick() is called only after a whole frame time has passed, so that a new frame is due.
  std::this_thread::sleep_for(std::chrono::milliseconds(TerminalFrontEnd::frameMs + 5));
  fe.tick(machine);
  ASSERT_TRUE(reader.waitFor("Z"));
  std::string frame = reader.text().substr(seen);
  // Row 3, column 4 of the page, which the terminal counts from 1 as 4;5.
  EXPECT_NE(frame.find("\x1b[4;5H"), std::string::npos) << frame;
  EXPECT_EQ(frame.find('Q'), std::string::npos) << "an unchanged cell was sent again";
  fe.stop(machine);
}

TEST_F(TerminalFrontEndTest, KeysReachTheBiosRing) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  // F1, the letter a and Ctrl-Left. The ring holds the scan code in the high byte and the
  // character in the low one, 0 for keys without a character: 3B00h, 1E61h, 7300h.
  type("\x1bOPa\x1b[1;5D");
  std::vector<uint16_t> keys;
  auto until = std::chrono::steady_clock::now() + 5s;
  while (keys.size() < 3 && std::chrono::steady_clock::now() < until) {
    // One wait may bring in more than one key or fewer than three, so each round empties the ring
    // and the loop goes on until it has them all.
    fe.waitForKey(machine);
    while (auto k = machine.bios().popKey()) keys.push_back(*k);
  }
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x3B00, 0x1E61, 0x7300}));
  fe.stop(machine);
}

TEST_F(TerminalFrontEndTest, ACharacterWithoutAPcFormRingsTheBell) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  // The hex escape ends before the k, which is no hex digit. The three bytes before it are one
  // character and must give one bell and no key.
  type("\xe2\x82\xack");  // the euro sign, then k
  std::vector<uint16_t> keys;
  auto until = std::chrono::steady_clock::now() + 5s;
  while (keys.empty() && std::chrono::steady_clock::now() < until) {
    fe.waitForKey(machine);
    while (auto k = machine.bios().popKey()) keys.push_back(*k);
  }
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x256B}));
  EXPECT_TRUE(reader.waitFor("\a"));
  fe.stop(machine);
}

TEST_F(TerminalFrontEndTest, LoneEscArrivesAfterTheTimeout) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  // An Esc byte may also begin a longer key such as the F1 above, so it counts as the Esc key only
  // when nothing has followed it for a while.
  type("\x1b");
  auto started = std::chrono::steady_clock::now();
  fe.waitForKey(machine);
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(machine.bios().popKey(), std::optional<uint16_t>(0x011B));
  // Half the timeout leaves room for the clock starting after the byte was written, yet an Esc
  // delivered without any wait still fails.
  EXPECT_GE(waited, std::chrono::milliseconds(KeyDecoder::escapeTimeoutMs / 2));
  fe.stop(machine);
}

TEST_F(TerminalFrontEndTest, IdlePollsWaitForInputInsteadOfSpinning) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) fe.pollKey(machine, true);
  // Each quiet poll after the first few waits a little for input.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
  type("k");
  // peekKey leaves the key in the ring, so it ends the loop and is still there for the check.
  for (int i = 0; i < 100 && !machine.bios().peekKey(); ++i) fe.pollKey(machine, true);
  EXPECT_EQ(machine.bios().peekKey(), std::optional<uint16_t>(0x256B));
  fe.stop(machine);
}

TEST_F(TerminalFrontEndTest, TonesRingTheBellAtMostAFewTimesASecond) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) fe.tone(440, 10);
  auto spent = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(reader.waitFor("\a"));
  // Bells still on their way must be in the text before they are counted.
  std::this_thread::sleep_for(50ms);
  std::string out = reader.text();
  auto bells = std::count(out.begin(), out.end(), '\a');
  // One bell, plus one for each quarter second the loop took on a slow machine.
  EXPECT_GE(bells, 1);
  // If the loop took 600 ms, 600 / 250 gives 2, so up to three bells are allowed.
  EXPECT_LE(bells, 1 + std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() / 250);
  fe.stop(machine);
}

TEST_F(TerminalFrontEndTest, TerminationSignalEndsTheWaitForAKey) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  raise(SIGWINCH);  // a resize only redraws
  // A handler has run by the time raise returns, so waitForKey must notice a signal that came
  // before the wait began.
  raise(SIGTERM);
  try {
    fe.waitForKey(machine);
    ADD_FAILURE() << "waitForKey returned";
  } catch (const MachineStop& stop) {
    EXPECT_EQ(stop.reason, MachineStop::Reason::signal);
    EXPECT_EQ(stop.signal, SIGTERM);
  }
  fe.stop(machine);
  expectRestored();
}

TEST_F(TerminalFrontEndTest, HangupOfTheTerminalEndsTheWaitForAKey) {
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  {
    // The inner block ends the reader, and with it its thread, before the master is closed below.
    TerminalReader reader(master_);
    fe.start(machine);
  }
  close(master_);
  // Otherwise TearDown would close a number that is no longer the test's own and may have been
  // given out again.
  master_ = open("/dev/null", O_RDONLY);  // for TearDown
  EXPECT_THROW(fe.waitForKey(machine), MachineStop);
  fe.stop(machine);
}

// A program that polls (the workbench) ends too, and at once.
TEST_F(TerminalFrontEndTest, HangupOfTheTerminalEndsAPollingProgram) {
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  {
    TerminalReader reader(master_);
    fe.start(machine);
    type("k");
    // The key has to be in the ring before the hangup: it must survive it and still be popped
    // afterwards.
    fe.waitForKey(machine);
  }
  close(master_);
  master_ = open("/dev/null", O_RDONLY);  // for TearDown
  EXPECT_EQ(machine.bios().popKey(), std::optional<uint16_t>(0x256B));
  auto started = std::chrono::steady_clock::now();
  try {
    // The ring is empty by now, so the polls have nothing to return and must notice the hangup
    // themselves.
    for (int i = 0; i < 300; ++i) fe.pollKey(machine, true);
    ADD_FAILURE() << "the polls went on after the hangup";
  } catch (const MachineStop& stop) {
    EXPECT_EQ(stop.reason, MachineStop::Reason::signal);
    EXPECT_EQ(stop.signal, SIGHUP);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  fe.stop(machine);
}

// More keys than the front end holds arrive while the program is busy (a
// paste): the rest waits in the terminal until there is room, none is lost.
TEST_F(TerminalFrontEndTest, KeysBeyondTheQueueWaitInTheTerminal) {
  TerminalReader reader(master_);
  TerminalFrontEnd fe(options());
  Pc machine(settings_, fe);
  fe.start(machine);
  std::string text;
  // The letters run through the alphabet again and again, so a lost, doubled or swapped key shows
  // in the comparison.
  for (int i = 0; i < 800; ++i) text += char('a' + i % 26);
  type(text);
  std::this_thread::sleep_for(50ms);
  // The exec loop hands input over whenever the descriptor is readable; with
  // the queue full it stops watching it.
  int rounds = 0;
  // The descriptor turns to -1 once there is no more room. The limit on rounds ends the loop if
  // that does not happen.
  while (fe.inputFd() >= 0 && rounds < 100) {
    fe.inputReady(machine);
    ++rounds;
  }
  EXPECT_EQ(fe.inputFd(), -1) << "still reading with the ring and queue full";
  std::string got;
  auto until = std::chrono::steady_clock::now() + 10s;
  while (got.size() < text.size() && std::chrono::steady_clock::now() < until) {
    // Each pop makes room, and further polls bring in the rest from the queue and then the
    // terminal. The low byte of a key is its character.
    fe.pollKey(machine, true);
    while (auto k = machine.bios().popKey()) got += char(*k & 0xFF);
  }
  EXPECT_EQ(got, text);
  // With room again the descriptor is offered for watching once more.
  EXPECT_EQ(fe.inputFd(), slave_);
  fe.stop(machine);
}

// A process that dies without calling stop() still gives the terminal back.
TEST_F(TerminalFrontEndTest, TerminalIsGivenBackAtExitAndOnFatalSignals) {
  enum class Death { exit, abort, segv };
  for (Death death : {Death::exit, Death::abort, Death::segv}) {
    TerminalFrontEnd fe(options());
    Pc machine(settings_, fe);
    // No TerminalReader here: fork copies only the calling thread, and a mutex the reader held at
    // that moment would stay locked in the child. The parent reads the master itself.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      fe.start(machine);
      // std::exit does not destroy the locals fe and machine, so their destructors cannot be what
      // restores the terminal.
      if (death == Death::exit) std::exit(5);
      if (death == Death::abort) std::abort();
      raise(SIGSEGV);
      // Reached only if raise returns; 99 tells the parent that the child survived the signal.
      _exit(99);
    }
    std::string seen;
    int status = 0;
    auto until = std::chrono::steady_clock::now() + 10s;
    // Reads while it waits, since a child writing to a full terminal would block and not get to
    // its end.
    for (;;) {
      char buf[4096];
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) seen.append(buf, size_t(n));
      }
      if (waitpid(child, &status, WNOHANG) == child) break;
      ASSERT_LT(std::chrono::steady_clock::now(), until);
    }
    if (death == Death::exit) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 5);
    } else if (death == Death::abort) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGABRT);
    } else {
      // The signal goes on to whoever handled it before (under the address
      // sanitizer that is its own handler, which exits): the child must not
      // have carried on.
      EXPECT_TRUE(WIFSIGNALED(status)
                      ? WTERMSIG(status) == SIGSEGV
                      : WIFEXITED(status) && WEXITSTATUS(status) != 99 && WEXITSTATUS(status) != 0);
    }
    // The child's last bytes may still be in the terminal after its death. Reading stops at the
    // first 10 ms of quiet.
    for (int i = 0; i < 20; ++i) {
      char buf[4096];
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) break;
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) seen.append(buf, size_t(n));
    }
    EXPECT_NE(seen.find(std::string(leaveSequence())), std::string::npos) << int(death);
    expectRestored();
  }
}

}  // namespace
}  // namespace pc
