// When the terminal front end draws, and what it leaves behind: a pause or an
// idle moment shows what the program drew, bells of teletype output never
// hold the PC up, and a screen asked to stay is left on the main screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "frontends/terminal_frontend.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose master side is read all the time, so that the
// front end never finds it full.
class Terminal {
 public:
  Terminal() {
    winsize size{25, 80, 0, 0};
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    reader_ = std::thread([this] { read(); });
  }
  ~Terminal() {
    done_ = true;
    reader_.join();
    close(master_);
    close(slave_);
  }
  TerminalFrontEnd::Options options() const { return {slave_, slave_, true, false}; }
  std::string text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }
  // Waits for `what` to appear after position `from` of the text.
  bool waitFor(const std::string& what, size_t from = 0, std::chrono::milliseconds patience = 2s) {
    auto until = Clock::now() + patience;
    do {
      std::string t = text();
      if (t.size() > from && t.find(what, from) != std::string::npos) return true;
      std::this_thread::sleep_for(2ms);
    } while (Clock::now() < until);
    return false;
  }

 private:
  void read() {
    char buf[4096];
    while (!done_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      text_.append(buf, size_t(n));
    }
  }
  int master_ = -1, slave_ = -1;
  std::mutex mutex_;
  std::string text_;
  std::atomic<bool> done_{false};
  std::thread reader_;
};

void putText(Pc& machine, int row, int column, const std::string& text, uint8_t attribute = 0x07) {
  for (size_t i = 0; i < text.size(); ++i)
    machine.memory().setWord(0xB800, uint16_t(row * 160 + (column + int(i)) * 2),
                             uint16_t(attribute << 8 | uint8_t(text[i])));
}

class TerminalFrames : public ::testing::Test {
 protected:
  Terminal terminal;
  TerminalFrontEnd fe{terminal.options()};
  Settings settings;
  Pc machine{settings, fe};
};

// A program that draws and then pauses (each step of an effect) has its step
// on the terminal before the pause ends, however recent the last frame.
TEST_F(TerminalFrames, APauseShowsWhatWasDrawnBeforeIt) {
  fe.start(machine);
  ASSERT_TRUE(terminal.waitFor("\x1b[25;1H"));
  const char* steps[] = {"STEP-ONE", "STEP-TWO", "STEP-THREE"};
  int row = 3;
  for (const char* step : steps) {
    size_t from = terminal.text().size();
    putText(machine, row++, 0, step);
    machine.delay(4);
    // Nothing is called after the pause: only a frame drawn inside it shows the step.
    EXPECT_TRUE(terminal.waitFor(step, from, 500ms)) << step;
  }
  fe.stop(machine);
}

// A look at the screen that found nothing to send (a key arriving, say)
// does not hold back the frame of the change that follows it.
TEST_F(TerminalFrames, AQuietPollDrawsAChangeMadeJustAfterAnEmptyLook) {
  fe.start(machine);
  ASSERT_TRUE(terminal.waitFor("\x1b[25;1H"));
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * TerminalFrontEnd::frameMs));
  fe.tick(machine);  // a look that sends nothing
  size_t from = terminal.text().size();
  putText(machine, 5, 0, "ANSWER");
  machine.noteActivity();
  for (int i = 0; i < 3; ++i) fe.pollKey(machine, true);
  EXPECT_TRUE(terminal.waitFor("ANSWER", from, 500ms));
  fe.stop(machine);
}

// The exec loop, about to wait, learns when the next frame is due and gets
// it then.
TEST_F(TerminalFrames, IdleDrawsAtOnceOrSaysWhenTheNextFrameIsDue) {
  fe.start(machine);
  ASSERT_TRUE(terminal.waitFor("\x1b[25;1H"));
  EXPECT_EQ(fe.idle(machine, false), -1) << "nothing happened since the first frame";

  std::this_thread::sleep_for(std::chrono::milliseconds(2 * TerminalFrontEnd::frameMs));
  size_t from = terminal.text().size();
  putText(machine, 6, 0, "FIRST");
  machine.noteActivity();
  EXPECT_EQ(fe.idle(machine, false), -1);
  auto drawn = Clock::now();

  // A change right after a frame waits for the next one, which idle names; a
  // busy host may have let that frame come due already, and then it draws.
  putText(machine, 7, 0, "SECOND");
  machine.noteActivity();
  int wait = fe.idle(machine, false);
  if (Clock::now() - drawn < std::chrono::milliseconds(TerminalFrontEnd::frameMs - 1)) {
    EXPECT_GT(wait, 0);
  }
  EXPECT_LE(wait, TerminalFrontEnd::frameMs);
  EXPECT_TRUE(terminal.waitFor("FIRST", from, 500ms));
  std::this_thread::sleep_for(std::chrono::milliseconds(std::max(wait, 0)));
  from = terminal.text().size();
  EXPECT_EQ(fe.idle(machine, false), -1);
  EXPECT_TRUE(terminal.waitFor("SECOND", from, 500ms));
  fe.stop(machine);
}

// BEL in a child's output: the terminal's bell rings, at most once per 100
// ms, the output goes on at once, and the tones are recorded as before.
TEST_F(TerminalFrames, ConsoleBellsRingWithoutHoldingThePcUp) {
  fe.start(machine);
  Console console(machine);
  auto started = Clock::now();
  console.write(std::string(20, '\a') + "AFTER-BELLS");
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  EXPECT_LT(spent.count(), Bios::bellMs) << "twenty bells held the PC up";
  ASSERT_EQ(machine.tones().size(), 20u);
  EXPECT_EQ(machine.tones().back().frequency, Bios::bellFrequency);
  EXPECT_EQ(machine.tones().back().ms, Bios::bellMs);
  machine.delay(5);
  ASSERT_TRUE(terminal.waitFor("AFTER-BELLS"));
  std::string out = terminal.text();
  auto bells = std::count(out.begin(), out.end(), '\a');
  EXPECT_GE(bells, 1);
  EXPECT_LE(bells, 1 + spent.count() / 100);

  // Bells further apart than 100 ms each ring.
  std::this_thread::sleep_for(120ms);
  machine.bell(Bios::bellFrequency, Bios::bellMs);
  EXPECT_TRUE(terminal.waitFor("\a", out.size()));
  fe.stop(machine);
}

// A tone a program sounds on purpose lasts its length.
TEST_F(TerminalFrames, ProgramTonesKeepTheirLength) {
  fe.start(machine);
  auto started = Clock::now();
  machine.tone(1000, 50);
  EXPECT_GE(Clock::now() - started, 49ms);  // the clock counts whole milliseconds
  ASSERT_EQ(machine.tones().size(), 1u);
  EXPECT_EQ(machine.tones()[0].ms, 50u);
  fe.stop(machine);
}

// Headless, a bell moves the virtual clock on by its length, as before.
TEST(HeadlessBell, MovesTheVirtualClockAndIsRecorded) {
  testing::FakeFrontEnd fake;
  Settings settings;
  Pc machine(settings, fake);
  Console console(machine);
  uint64_t before = machine.now();
  console.write("\a\a");
  EXPECT_EQ(machine.now() - before, 2 * Bios::bellMs);
  EXPECT_EQ(machine.tones().size(), 2u);
}

// The rows down to the last one that shows anything, in colour, after the
// terminal has left the alternate screen; nothing unless asked for.
TEST_F(TerminalFrames, AScreenAskedToStayIsLeftOnTheMainScreen) {
  for (bool keep : {false, true}) {
    Terminal term;
    TerminalFrontEnd front(term.options());
    Pc pc(settings, front);
    if (keep) pc.keepScreenAfterEnd();
    front.start(pc);
    putText(pc, 0, 0, "sh: 0: cannot open nonexist.sh");
    putText(pc, 2, 2, "RED", 0x04);
    putText(pc, 3, 10, "   ", 0x10);  // blanks on blue show
    putText(pc, 6, 0, "   ", 0x07);   // blanks on black do not
    front.stop(pc);
    ASSERT_TRUE(term.waitFor(std::string(leaveSequence())));
    std::this_thread::sleep_for(50ms);
    std::string out = term.text();
    std::string after = out.substr(out.rfind(leaveSequence()) + leaveSequence().size());
    if (!keep) {
      EXPECT_EQ(after, "");
      continue;
    }
    // The pseudo-terminal turns each line feed into CR LF.
    EXPECT_EQ(after,
              "\x1b[0;37;40msh: 0: cannot open nonexist.sh\x1b[0m\r\r\n"
              "\r\r\n"
              "\x1b[37;40m  \x1b[31mRED\x1b[0m\r\r\n"
              "\x1b[37;40m          \x1b[30;44m   \x1b[0m\r\r\n");
  }
}

}  // namespace
}  // namespace pc
