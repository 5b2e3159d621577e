#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/bios_test_machine.h"

namespace pc::testing {
namespace {

namespace bda = layout::bda;

TEST(BiosKeyboard, RingHoldsFifteenKeysAndWrapsAround) {
  BiosMachine m;
  Bios& b = m.machine.bios();
  uint16_t next = 0x1E61;
  uint16_t expected = next;
  // Several laps around the 16 words: each lap fills the ring, then empties it.
  for (int lap = 0; lap < 4; ++lap) {
    for (int i = 0; i < 15; ++i)
      ASSERT_EQ(m.call(0x16, 0x0500, 0, next++).al(), 0) << "lap " << lap << " key " << i;
    EXPECT_EQ(m.call(0x16, 0x0500, 0, 0xFFFF).al(), 1);  // full
    EXPECT_FALSE(b.pushKey(0xFFFF));
    for (int i = 0; i < 15; ++i) {
      uint16_t head = m.bdaWord(bda::keyHead);
      ASSERT_TRUE(head >= 0x1E && head <= 0x3C && head % 2 == 0) << std::hex << head;
      ASSERT_EQ(m.call(0x16, 0x0000).ax, expected++);
    }
    EXPECT_EQ(m.bdaWord(bda::keyHead), m.bdaWord(bda::keyTail));
    EXPECT_FALSE(b.peekKey());
    // Leave the pointers one word further on, so the next lap starts elsewhere.
    ASSERT_TRUE(b.pushKey(next));
    ASSERT_EQ(b.popKey(), next);
    ++next, ++expected;
  }
  EXPECT_EQ(m.fe.waits, 0);
}

TEST(BiosKeyboard, PeekDoesNotConsume) {
  BiosMachine m;
  ASSERT_TRUE(m.machine.bios().pushKey(0x2C7A));
  for (uint16_t ah : {0x0100, 0x1100, 0x0100}) {
    Regs r = m.call(0x16, ah);
    EXPECT_FALSE(r.zero());
    EXPECT_EQ(r.ax, 0x2C7A);
  }
  EXPECT_EQ(m.machine.bios().peekKey(), 0x2C7A);
  EXPECT_EQ(m.call(0x16, 0x1000).ax, 0x2C7A);
  Regs r = m.call(0x16, 0x0100, 0, 0);
  EXPECT_TRUE(r.zero());
}

TEST(BiosKeyboard, ReadsKeysAProgramStuffedIntoTheRing) {
  BiosMachine m;
  Memory& mem = m.machine.memory();
  // Three keys that wrap: 003Ah, 003Ch, then 001Eh.
  mem.setWord(layout::biosData, 0x3A, 0x1F73);
  mem.setWord(layout::biosData, 0x3C, 0x1474);
  mem.setWord(layout::biosData, 0x1E, 0x1C0D);
  mem.setWord(layout::biosData, bda::keyHead, 0x3A);
  mem.setWord(layout::biosData, bda::keyTail, 0x20);
  EXPECT_EQ(m.call(0x16, 0x0000).ax, 0x1F73);
  EXPECT_EQ(m.bdaWord(bda::keyHead), 0x3C);
  EXPECT_EQ(m.call(0x16, 0x0000).ax, 0x1474);
  EXPECT_EQ(m.bdaWord(bda::keyHead), 0x1E);
  EXPECT_EQ(m.call(0x16, 0x0000).ax, 0x1C0D);
  EXPECT_EQ(m.bdaWord(bda::keyHead), 0x20);
  EXPECT_FALSE(m.machine.bios().peekKey());
  EXPECT_EQ(m.fe.waits, 0);

  // Keys the service stores can be read back from memory the same way.
  ASSERT_TRUE(m.machine.bios().pushKey(0x3920));
  EXPECT_EQ(mem.word(layout::biosData, 0x20), 0x3920);
  EXPECT_EQ(m.bdaWord(bda::keyTail), 0x22);

  // A program that empties the ring by setting head to tail.
  mem.setWord(layout::biosData, bda::keyHead, m.bdaWord(bda::keyTail));
  EXPECT_TRUE(m.call(0x16, 0x0100).zero());
}

TEST(BiosKeyboard, ReadWaitsForTheFrontEndAndStopsWhenNoKeyWillCome) {
  BiosMachine m;
  m.fe.keys = {0x011B};
  EXPECT_EQ(m.call(0x16, 0x0000).ax, 0x011B);
  EXPECT_EQ(m.fe.waits, 1);
  EXPECT_THROW(m.call(0x16, 0x0000), MachineStop);
}

TEST(BiosKeyboard, ShiftFlagsComeFromTheDataArea) {
  BiosMachine m;
  Memory& mem = m.machine.memory();
  mem.setByte(layout::biosData, bda::shiftFlags, 0x43);
  EXPECT_EQ(m.call(0x16, 0x0200).al(), 0x43);
  EXPECT_EQ(m.machine.bios().shiftFlags(), 0x43);
  m.machine.bios().setShiftFlags(0x08);
  EXPECT_EQ(m.bda(bda::shiftFlags), 0x08);
  Regs r = m.call(0x16, 0x0200, 0x1234, 0x5678, 0x9ABC);
  EXPECT_EQ(r.al(), 0x08);
  EXPECT_EQ(r.bx, 0x1234);
  EXPECT_EQ(r.cx, 0x5678);

  // Extended flags: left Ctrl (0018h bit 0), SysRq held (bit 2 -> bit 7),
  // right Alt (0096h bit 3).
  mem.setByte(layout::biosData, 0x18, 0x05);
  mem.setByte(layout::biosData, 0x96, 0x08);
  r = m.call(0x16, 0x1200);
  EXPECT_EQ(r.al(), 0x08);
  EXPECT_EQ(r.ah(), 0x89);
}

// Records what each poll was told instead of typing keys.
class RecordingFrontEnd : public FakeFrontEnd {
 public:
  std::vector<bool> quiet;
  void pollKey(Pc&, bool q) override { quiet.push_back(q); }
};

struct QuietMachine {
  Settings s;
  RecordingFrontEnd fe;
  Pc machine{s, fe};
  bool poll() {
    Regs r;
    r.ax = 0x0100;
    machine.interrupt(0x16, r);
    return r.zero();
  }
};

TEST(BiosKeyboard, PollIsQuietOnlyAfterAnEmptyPollWithNothingBetween) {
  QuietMachine q;
  EXPECT_TRUE(q.poll());
  EXPECT_TRUE(q.poll());
  EXPECT_TRUE(q.poll());
  EXPECT_EQ(q.fe.quiet, (std::vector<bool>{false, true, true}));

  // Another service call in between.
  Regs r;
  r.ax = 0x0F00;
  q.machine.interrupt(0x10, r);
  q.poll();
  q.poll();
  // A change in screen memory, colour and mono.
  q.machine.memory().setByte(0xB800, 0x7FFF, 0x55);
  q.poll();
  q.poll();
  q.machine.memory().setByte(0xB000, 0x0000, 0x55);
  q.poll();
  // A port read.
  q.machine.in(0x3DA);
  q.poll();
  // Writing screen memory back to what it was is no change.
  q.machine.memory().setByte(0xB000, 0x0000, 0x00);
  q.machine.memory().setByte(0xB000, 0x0000, 0x55);
  q.poll();
  EXPECT_EQ(q.fe.quiet,
            (std::vector<bool>{false, true, true, false, true, false, true, false, false, true}));
}

TEST(BiosKeyboard, ShiftStateReadsBetweenPollsKeepThemQuiet) {
  QuietMachine q;
  auto shiftState = [&](uint16_t ax) {
    Regs r;
    r.ax = ax;
    q.machine.interrupt(0x16, r);
  };
  q.poll();
  shiftState(0x0200);
  q.poll();
  shiftState(0x1200);
  shiftState(0x0200);
  q.poll();
  // A shift-state read does not hide another call.
  Regs r;
  r.ax = 0x0F00;
  q.machine.interrupt(0x10, r);
  shiftState(0x0200);
  q.poll();
  EXPECT_EQ(q.fe.quiet, (std::vector<bool>{false, true, true, false}));
}

TEST(BiosKeyboard, PollAfterAKeyWasFoundIsNotQuiet) {
  QuietMachine q;
  q.poll();
  ASSERT_TRUE(q.machine.bios().pushKey(0x1E61));
  EXPECT_FALSE(q.poll());  // found: the front end is not asked
  ASSERT_EQ(q.machine.bios().popKey(), 0x1E61);
  q.poll();
  q.poll();
  EXPECT_EQ(q.fe.quiet, (std::vector<bool>{false, false, true}));
}

TEST(BiosKeyboard, QuietPollTypesTheNextScriptedKey) {
  BiosMachine m;
  m.fe.keys = {0x3062};
  EXPECT_TRUE(m.call(0x16, 0x0100).zero());
  Regs r = m.call(0x16, 0x0100);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax, 0x3062);
  EXPECT_EQ(m.fe.quietPolls, 1);
  EXPECT_EQ(m.call(0x16, 0x0000).ax, 0x3062);
}

TEST(BiosKeyboard, BiosCallsKeepTheTimerTicks) {
  BiosMachine m;
  auto ticks = [&] { return uint32_t(m.bdaWord(0x6C) | (m.bdaWord(0x6E) << 16)); };
  auto expectedAt = [](uint64_t ms) { return uint32_t(ms * 1193180 / 65536000); };
  uint64_t before = m.machine.timeOfDayMs();
  m.call(0x16, 0x0200);
  uint64_t after = m.machine.timeOfDayMs();
  if (after < before) GTEST_SKIP() << "the host clock passed midnight";
  EXPECT_GE(ticks(), expectedAt(before));
  EXPECT_LE(ticks(), expectedAt(after));

  // Ten virtual seconds are about 182 ticks.
  uint32_t start = ticks();
  m.machine.delay(10000);
  m.call(0x16, 0x0200);
  if (m.machine.timeOfDayMs() < after) GTEST_SKIP() << "the host clock passed midnight";
  EXPECT_GE(ticks() - start, 181u);
  EXPECT_LE(ticks() - start, 182u + 18 * 60);  // a minute of real time allowed for a slow machine
  EXPECT_EQ(m.bda(0x70), 0);

  // Crossing midnight sets the flag and starts the count again.
  m.machine.delay(uint32_t(24ull * 3600 * 1000 - m.machine.timeOfDayMs() + 5000));
  m.call(0x16, 0x0200);
  EXPECT_EQ(m.bda(0x70), 1);
  EXPECT_LT(ticks(), 18u * 120);
}

// The unattended read (E0h) and poll (E1h): keys as 00h and 01h give them,
// and "no key" instead of the end of the run once no key will ever come.
TEST(BiosKeyboard, UnattendedReadAndPollTakeTheKeysThatCome) {
  BiosMachine m;
  m.fe.keys = {0x1C0D, 0x011B};
  Regs read = m.call(0x16, 0xE000);
  EXPECT_FALSE(read.zero());
  EXPECT_EQ(read.ax, 0x1C0D);
  ASSERT_TRUE(m.machine.bios().pushKey(0x2C7A));
  Regs poll = m.call(0x16, 0xE100);
  EXPECT_FALSE(poll.zero());
  EXPECT_EQ(poll.ax, 0x2C7A);
  EXPECT_EQ(m.call(0x16, 0xE000).ax, 0x2C7A);
  EXPECT_EQ(m.call(0x16, 0xE000).ax, 0x011B);
}

TEST(BiosKeyboard, UnattendedReadAndPollFindNoKeyWhenNoneWillCome) {
  BiosMachine m;
  // A key a program put into the ring still comes after the script is used up.
  ASSERT_TRUE(m.machine.bios().pushKey(0x1F73));
  EXPECT_EQ(m.call(0x16, 0xE000).ax, 0x1F73);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(m.call(0x16, 0xE000, 0x1234).zero());
    EXPECT_TRUE(m.call(0x16, 0xE100).zero());
  }
  // The ordinary read ends the run.
  EXPECT_THROW(m.call(0x16, 0x0000), MachineStop);
}

// A script whose last steps (a <dump>) are carried out on the way to a key
// that is not there: the front end still has steps, then ends the run.
struct LastStepsFrontEnd : FakeFrontEnd {
  int stepsLeft = 1;
  MachineStop::Reason reason = MachineStop::Reason::keysExhausted;
  void waitForKey(Pc&) override { end(); }
  void pollKey(Pc&, bool) override { end(); }
  bool keysExhausted() const override { return stepsLeft == 0; }
  void end() {
    stepsLeft = 0;
    throw MachineStop{reason};
  }
};

TEST(BiosKeyboard, UnattendedReadAndPollOutliveTheScriptsLastSteps) {
  for (uint16_t ax : {0xE000, 0xE100}) {
    LastStepsFrontEnd fe;
    Pc machine(Settings{}, fe);
    Regs r;
    r.ax = ax;
    machine.interrupt(0x16, r);
    EXPECT_TRUE(r.zero()) << std::hex << ax;
    EXPECT_EQ(fe.stepsLeft, 0) << "the last steps were carried out";
  }
  // Any other stop (a signal) ends the run as before.
  LastStepsFrontEnd fe;
  fe.reason = MachineStop::Reason::signal;
  Pc machine(Settings{}, fe);
  Regs r;
  r.ax = 0xE000;
  EXPECT_THROW(machine.interrupt(0x16, r), MachineStop);
}

}  // namespace
}  // namespace pc::testing
