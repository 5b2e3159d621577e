/*
 * Drives the DOS console calls through a test machine and checks both what the caller gets back
 * and what is shown on the screen. Input comes either from the front end's scripted keys or from
 * keys pushed straight into the BIOS buffer, and some tests depend on that difference. Output is
 * observed by hooking interrupt 10h, so a tap has to be set up before the calls it should record.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

// Collects the characters that reach BIOS teletype output.
struct TeletypeTap {
  // The old vector is saved in the initializer list, before the body replaces it, so the handler
  // can pass each call on. The handler captures this, so the tap must stay in place while
  // interrupt 10h can still be raised.
  explicit TeletypeTap(Pc& pc) : pc(pc), bios(pc.vector(0x10)) {
    pc.setVector(0x10, pc.addHandler([this](Regs& r) {
      if (r.ah() == 0x0E) shown.push_back(char(r.al()));
      this->pc.callFar(bios, r);
    }));
  }
  Pc& pc;
  FarPtr bios;
  std::string shown;
};

void type(DosMachine& m, const std::string& text) {
  for (char c : text) m.fe.keys.push_back(charKeyWord(uint8_t(c)));
}

TEST(DosConsole, OutputReachesTeletypeOneCharacterAtATime) {
  DosMachine m;
  TeletypeTap tap(m.pc());
  m.putText(0, "Hello$ignored");
  Regs r;
  r.ax = 0x0900, r.ds = DosMachine::scratch, r.dx = 0;
  m.call(r);
  m.call(0x0200, 0, 0, '!');
  m.call(0x0600, 0, 0, '?');
  EXPECT_EQ(m.write(1, "ab"), 2);
  EXPECT_EQ(m.write(2, "c"), 1);
  int con = m.open("CON", 1);
  // Handles 0 to 4 are the standard devices, so a newly opened CON starts at 5.
  ASSERT_GE(con, 5);
  EXPECT_EQ(m.write(con, "d"), 1);
  EXPECT_EQ(tap.shown, "Hello!?abcd");
}

TEST(DosConsole, BufferedInputEditsAndEchoes) {
  DosMachine m;
  TeletypeTap tap(m.pc());
  type(m, "ab\bc\r");
  const uint16_t buffer = DosMachine::bufferOffset;
  m.memory().setByte(DosMachine::scratch, buffer, 10);
  Regs r;
  r.ax = 0x0A00, r.ds = DosMachine::scratch, r.dx = buffer;
  m.call(r);
  // Byte 0 holds the capacity, byte 1 the count without the CR, and the text starts at byte 2.
  // Here b is erased, leaving "ac" and a count of 2.
  EXPECT_EQ(m.memory().byte(DosMachine::scratch, buffer + 1), 2);
  EXPECT_EQ(m.bufferText(3, uint16_t(buffer + 2)), "ac\r");
  EXPECT_EQ(tap.shown, "ab\b \bc\r");
}

TEST(DosConsole, BufferedInputStopsAtTheBufferSize) {
  DosMachine m;
  TeletypeTap tap(m.pc());
  type(m, "abcd\r");
  const uint16_t buffer = DosMachine::bufferOffset;
  m.memory().setByte(DosMachine::scratch, buffer, 3);  // two characters and the CR
  Regs r;
  r.ax = 0x0A00, r.ds = DosMachine::scratch, r.dx = buffer;
  m.call(r);
  EXPECT_EQ(m.memory().byte(DosMachine::scratch, buffer + 1), 2);
  EXPECT_EQ(m.bufferText(3, uint16_t(buffer + 2)), "ab\r");
  // With room for two characters, c and d each sound the bell and are dropped, yet the CR is still
  // taken.
  EXPECT_EQ(tap.shown, "ab\a\a\r");
}

TEST(DosConsole, CharacterInputGivesExtendedKeysInTwoReads) {
  DosMachine m;
  TeletypeTap tap(m.pc());
  m.fe.keys = {charKeyWord('x'), *keyWord(Key::F1, mod::none), charKeyWord('y')};
  EXPECT_EQ(m.call(0x0100).al(), 'x');
  EXPECT_EQ(m.call(0x0800).al(), 0x00);
  EXPECT_EQ(m.call(0x0800).al(), 0x3B);  // F1's scan code
  EXPECT_EQ(m.call(0x0700).al(), 'y');
  EXPECT_EQ(tap.shown, "x");  // only 01h echoes
}

TEST(DosConsole, StatusAndDirectInputDoNotWait) {
  DosMachine m;
  EXPECT_EQ(m.call(0x0B00).al(), 0x00);
  m.pc().bios().pushKey(charKeyWord('k'));
  EXPECT_EQ(m.call(0x0B00).al(), 0xFF);
  // Function 06h reads when DL is 0xFF and prints DL otherwise; the zero flag tells whether a key
  // was there.
  Regs got = m.call(0x0600, 0, 0, 0xFF);
  EXPECT_FALSE(got.zero());
  EXPECT_EQ(got.al(), 'k');
  Regs none = m.call(0x0600, 0, 0, 0xFF);
  EXPECT_TRUE(none.zero());
  EXPECT_EQ(none.al(), 0);
}

TEST(DosConsole, APollingLoopGetsScriptedKeysWhenQuiet) {
  DosMachine m;
  type(m, "z");
  int polls = 0;
  // A waiting key ends the loop before polls is raised; ten empty polls end it with polls at 10,
  // failing the check below.
  while (m.call(0x0B00).al() == 0 && ++polls < 10) {
  }
  EXPECT_LT(polls, 10) << "the polls never looked quiet";
  EXPECT_EQ(m.call(0x0800).al(), 'z');
  EXPECT_GT(m.fe.quietPolls, 0);
}

TEST(DosConsole, FlushThrowsAwayKeysTypedBefore) {
  DosMachine m;
  m.pc().bios().pushKey(charKeyWord('o'));
  m.pc().bios().pushKey(charKeyWord('l'));
  type(m, "n");
  // AH 0Ch empties the buffer, then runs the input function named in AL, here 08h. The pushed o
  // and l are lost, but the scripted n still arrives.
  EXPECT_EQ(m.call(0x0C08).al(), 'n');
}

TEST(DosConsole, HandleZeroReadsATypedLine) {
  DosMachine m;
  TeletypeTap tap(m.pc());
  type(m, "hi\r");
  EXPECT_EQ(m.read(0, 3), "hi\r");
  // The CR typed was extended to CR LF; the three-byte read left the LF, which this read returns
  // without needing another key.
  EXPECT_EQ(m.read(0, 10), "\n");
  EXPECT_EQ(tap.shown, "hi\r\n");
}

}  // namespace
}  // namespace pc
