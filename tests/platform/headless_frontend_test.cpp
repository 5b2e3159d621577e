/*
 * Tests how the headless front end feeds scripted keys to a PC. A script is parsed into steps, and
 * the front end carries them out when the program waits for a key, polls idly or runs a child that
 * has gone quiet. Each test drives those entry points directly or through interrupt 16h, then
 * reads the key ring, the shift flags or the dump files. Running out of steps shows as a
 * MachineStop exception, which the tests catch to check its reason.
 */
#include "frontends/headless_frontend.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/host/signals.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {
namespace {

// EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns a
// value.
std::vector<ScriptStep> script(std::string_view text) {
  KeyScript s = parseKeyScript(text, ScriptSource::inlineText);
  EXPECT_TRUE(s.ok()) << text;
  return s.steps;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  // The marker tells a file that was never written from an empty one.
  if (!in) return "<missing>";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A booted PC on the headless front end with the given key script.
struct Machine {
  // The front end is built before the PC that refers to it, so start() has to wait for the body,
  // when both exist. The destructor body runs before the members go, so stop() also finds both
  // alive.
  explicit Machine(std::string_view keys, std::string dump = "")
      : fe(script(keys), std::move(dump)), pc(settings, fe) {
    fe.start(pc);
  }
  ~Machine() { fe.stop(pc); }

  Regs keyboard(uint16_t ax) {
    Regs r;
    r.ax = ax;
    pc.interrupt(0x16, r);
    return r;
  }
  // Empties the ring as it reads, so a second call returns only keys typed since the first.
  std::vector<uint16_t> ring() {
    std::vector<uint16_t> out;
    while (auto k = pc.bios().popKey()) out.push_back(*k);
    return out;
  }

  Settings settings;
  HeadlessFrontEnd fe;
  Pc pc;
};

// False both when f returns normally and when the machine stops for another reason; other
// exceptions pass through.
bool endsForWantOfKeys(const std::function<void()>& f) {
  try {
    f();
  } catch (const MachineStop& stop) {
    return stop.reason == MachineStop::Reason::keysExhausted;
  }
  return false;
}

TEST(HeadlessFrontEnd, BlockingReadGetsTheNextKeyAtOnce) {
  Machine m("a<F1>");
  EXPECT_EQ(m.keyboard(0x0000).ax, 0x1E61);
  EXPECT_FALSE(m.fe.keysExhausted());
  EXPECT_EQ(m.keyboard(0x0000).ax, 0x3B00);
  EXPECT_TRUE(m.fe.keysExhausted());
  EXPECT_TRUE(endsForWantOfKeys([&] { m.keyboard(0x0000); }));
}

TEST(HeadlessFrontEnd, OneKeyAtATime) {
  Machine m("abc");
  m.fe.waitForKey(m.pc);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x1E61});
  m.fe.pollKey(m.pc, true);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x3062});
}

TEST(HeadlessFrontEnd, PollTypesOnlyWhenQuiet) {
  Machine m("x");
  m.fe.pollKey(m.pc, false);
  EXPECT_TRUE(m.ring().empty());
  m.fe.pollKey(m.pc, true);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x2D78});
  m.fe.pollKey(m.pc, false);  // used up, but the program is not waiting yet
  EXPECT_TRUE(endsForWantOfKeys([&] { m.fe.pollKey(m.pc, true); }));
}

TEST(HeadlessFrontEnd, IdleLetsTheProgramPollBeforeTheNextKey) {
  Machine m("a<idle>b");
  m.fe.pollKey(m.pc, true);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x1E61});
  // Starts at 1, so this makes one quiet poll fewer than kIdlePolls. The last poll below completes
  // the number and brings the b.
  for (int i = 1; i < HeadlessFrontEnd::kIdlePolls; ++i) m.fe.pollKey(m.pc, true);
  EXPECT_TRUE(m.ring().empty());
  m.fe.pollKey(m.pc, false);  // a busy poll does not count
  EXPECT_TRUE(m.ring().empty());
  m.fe.pollKey(m.pc, true);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x3062});

  Machine blocking("<idle>c");  // a blocking read is idle already
  blocking.fe.waitForKey(blocking.pc);
  EXPECT_EQ(blocking.ring(), std::vector<uint16_t>{0x2E63});
}

// Function 01h of interrupt 16h only looks for a key. Two looks with nothing between them count as
// idle; a service call or a changed screen byte in between keeps the program busy.
TEST(HeadlessFrontEnd, ProgramPollingIdlyGetsTheKeyAndABusyOneDoesNot) {
  Machine idle("q");
  EXPECT_TRUE(idle.keyboard(0x0100).zero());  // nothing before it to compare with
  Regs r = idle.keyboard(0x0100);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax, 0x1071);

  Machine busy("q");
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(busy.keyboard(0x0100).zero()) << i;
    Regs cursor;
    cursor.ax = 0x0300;
    busy.pc.interrupt(0x10, cursor);  // a service call between polls
  }
  Machine writing("q");
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(writing.keyboard(0x0100).zero()) << i;
    // The digit differs from the one before on each pass, so the screen really changes.
    writing.pc.memory().setByte(layout::colourText, 0, uint8_t('0' + i % 10));
  }
}

TEST(HeadlessFrontEnd, CarriesOutStepsOnTheWayToTheNextKey) {
  std::string dump = ::testing::TempDir() + "headless_steps_dump";
  Machine m("<CapsLock><NumLock><dump>a<ScrollLock><CapsLock><dump>", dump);
  m.fe.waitForKey(m.pc);
  EXPECT_EQ(m.pc.bios().shiftFlags(), 0x60);
  std::string first = readFile(dump + ".1");
  EXPECT_TRUE(first.starts_with("end: dump 1\n")) << first;
  EXPECT_NE(first.find("\nshift: 60\n"), std::string::npos);
  EXPECT_NE(first.find("\nkeyboard:\n"), std::string::npos);  // taken before "a" was typed
  EXPECT_EQ(m.fe.dumpsTaken(), 1);
  EXPECT_EQ(readFile(dump + ".2"), "<missing>");

  // The steps after the last key happen when the program waits again.
  EXPECT_TRUE(endsForWantOfKeys([&] { m.fe.waitForKey(m.pc); }));
  // From 60h, ScrollLock adds 10h and the second CapsLock takes 40h away again, leaving 30h.
  EXPECT_EQ(m.pc.bios().shiftFlags(), 0x30);
  std::string second = readFile(dump + ".2");
  EXPECT_TRUE(second.starts_with("end: dump 2\n")) << second;
  // Nobody read the a, so it is still in the ring for this dump.
  EXPECT_NE(second.find("\nkeyboard: 1E61\n"), std::string::npos);
  // Without this a later run would find the old second file and fail the check that it is missing.
  std::remove((dump + ".1").c_str());
  std::remove((dump + ".2").c_str());
}

TEST(HeadlessFrontEnd, DumpStepsWithoutADumpFileWriteNothing) {
  Machine m("<dump>a");
  m.fe.waitForKey(m.pc);
  // The step is counted even though no file is written.
  EXPECT_EQ(m.fe.dumpsTaken(), 1);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x1E61});
}

TEST(HeadlessFrontEnd, ChildGetsKeysWhenQuietFor100Ms) {
  Machine m("ab<dump>");
  // The result is the time in milliseconds until the next call is useful: 100 needed less 30
  // already quiet leaves 70.
  EXPECT_EQ(m.fe.childQuiet(m.pc, 30), 70);
  EXPECT_TRUE(m.ring().empty());
  EXPECT_EQ(m.fe.childQuiet(m.pc, 100), 100);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x1E61});
  EXPECT_EQ(m.fe.childQuiet(m.pc, 250), 100);
  EXPECT_EQ(m.ring(), std::vector<uint16_t>{0x3062});
  EXPECT_FALSE(m.fe.keysExhausted());  // the <dump> is still to come
  // The last steps are carried out; then nothing is left and no call is needed.
  EXPECT_EQ(m.fe.childQuiet(m.pc, 500), -1);
  EXPECT_EQ(m.fe.dumpsTaken(), 1);
  EXPECT_TRUE(m.fe.keysExhausted());
}

TEST(HeadlessFrontEnd, ChildKeyWaitsWhileTheRingIsFull) {
  Machine m("z");
  int held = 0;
  while (m.pc.bios().pushKey(0x1E61)) ++held;
  ASSERT_GT(held, 0);
  // The key stays in the script when the ring has no room, and 100 asks for another try later.
  EXPECT_EQ(m.fe.childQuiet(m.pc, 100), 100);
  EXPECT_FALSE(m.fe.keysExhausted());
  m.pc.bios().popKey();
  m.fe.childQuiet(m.pc, 200);
  EXPECT_TRUE(m.fe.keysExhausted());
  std::vector<uint16_t> left = m.ring();
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.back(), 0x2C7A);
}

TEST(HeadlessFrontEnd, ClockIsVirtual) {
  Machine m("");
  uint64_t before = m.pc.now();
  m.pc.delay(10 * 3600 * 1000);  // ten hours, which a real clock would sleep
  EXPECT_EQ(m.pc.now() - before, 10u * 3600 * 1000);
}

TEST(HeadlessFrontEnd, TerminationSignalStopsTheMachine) {
  Machine m("");
  signals::install();
  // The handler must be installed by now, as the default action of SIGTERM would end the whole
  // test program.
  std::raise(SIGTERM);
  try {
    m.fe.tick(m.pc);
    FAIL() << "no stop";
  } catch (const MachineStop& stop) {
    EXPECT_EQ(stop.reason, MachineStop::Reason::signal);
    EXPECT_EQ(stop.signal, SIGTERM);
  }
  // The first tick used the signal up; a second throw here would escape and fail the test.
  m.fe.tick(m.pc);  // taken once
}

}  // namespace
}  // namespace pc
