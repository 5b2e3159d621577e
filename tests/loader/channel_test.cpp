/*
 * Drives the command channel through simulated interrupts, as a DOS program would by writing
 * characters. The channel hooks the video or the printer interrupt, takes two 0xFF characters as
 * the start of a command, collects the text up to "/" and hands it to the interpreter, here a fake
 * that records it. Its state is reached through free functions and not through an object, so the
 * fixture sets the callbacks before each test and uninstalls the channel afterwards. A test has to
 * install the channel before it sends characters.
 */
#include "loader/channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/loader/loader_test_machine.h"

namespace mirtax {
namespace {

using testing::LoaderMachine;

constexpr uint16_t kLoaderPsp = 0x5000;
// The handler's entry is at offset 0x0110 of the loader's segment. The install test looks for the
// resident name two bytes further on, at 0x0112.
constexpr ChannelPlacement kPlacement{kLoaderPsp, {kLoaderPsp, 0x0110}, 0x5100, 0x0E00};
// This segment covers linear addresses 0x30000 to 0x3FFFF, below the loader's at 0x50000, so
// filling the caller's stack cannot overwrite the loader.
constexpr uint16_t kCallerStack = 0x3000;

// The interpreter stand-in: records the text it is given, then empties the
// buffer as the real one does, then runs whatever the test adds.
struct FakeInterpreter {
  // These members are static and outlive a test, so SetUp empties the list and drops the extra
  // action.
  static inline std::vector<std::string> seen;
  static inline bool busyWhileRunning = false;
  static inline std::function<void()> extra;
  static void run() {
    // The text has to be recorded before clearCommand empties the buffer. The extra action comes
    // last, so a command it sends is collected into an empty buffer and is still there afterwards.
    seen.emplace_back(commandText());
    busyWhileRunning = channelBusy();
    clearCommand();
    if (extra) extra();
  }
};

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeInterpreter::seen.clear();
    FakeInterpreter::extra = nullptr;
    setInterpreter(FakeInterpreter::run);
    setRemoval(nullptr);
  }
  // Runs while the machine member still exists. One test has already uninstalled the channel by
  // then, so uninstalling a second time must do no harm.
  void TearDown() override { uninstallChannel(); }

  void install(ChannelVariant variant = ChannelVariant::video) {
    installChannel(variant, kPlacement);
  }

  // Issues interrupt n and returns the registers as the handler left them. The defaults suit
  // character output: page 0, colour 7, a count of 1. The stack is set because the channel saves
  // words from the caller's stack.
  pc::Regs call(uint8_t n, uint16_t ax, uint16_t bx = 0x0007, uint16_t cx = 1, uint16_t dx = 0) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ss = kCallerStack;
    r.sp = 0x1000;
    lm.pc().interrupt(n, r);
    return r;
  }
  void teletype(std::string_view s) {
    // The character goes through uint8_t first. Where char is signed, 0xFF would otherwise widen
    // to 0xFFFF and wipe out function number 0x0E; this way AX becomes 0x0EFF.
    for (char c : s) call(0x10, uint16_t(0x0E00 | uint8_t(c)));
  }
  void print(std::string_view s) {
    for (char c : s) call(0x17, uint16_t(uint8_t(c)));
  }
  void setCursor(uint8_t row, uint8_t column) {
    // Function 2 takes the row in DH and the column in DL, both from 0, so row 4 and column 9 give
    // 0x0409. The machine's text() counts from 1, which makes the same row its row 5.
    call(0x10, 0x0200, 0, 0, uint16_t(row << 8 | column));
  }

  LoaderMachine lm;
};

const std::string kLead = "\xFF\xFF";

TEST_F(ChannelTest, InstallHooksVectorAndRemovalPutsItBack) {
  pc::FarPtr bios = lm.pc().vector(0x10);
  install();
  EXPECT_EQ(lm.pc().vector(0x10), kPlacement.entry);
  EXPECT_EQ(savedVector(), bios);
  EXPECT_EQ(hookedInterrupt(), 0x10);
  // A length byte of 6 and the six letters, seven bytes in all; the loop leaves out the literal's
  // closing zero.
  const char text[] = "\x06MIRTAX";
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(lm.memory().byte(kLoaderPsp, uint16_t(0x0112 + i)), uint8_t(text[i]));
  EXPECT_EQ(lm.memory().byte(kLoaderPsp, leadInLocation()), 0xFF);
  uninstallChannel();
  EXPECT_EQ(lm.pc().vector(0x10), bios);
  // Putting the vector back is not enough: the handler registered at the entry address must be
  // gone too.
  EXPECT_FALSE(lm.pc().isHandler(kPlacement.entry));
}

TEST_F(ChannelTest, ProbeByTeletypeShowsNothingAndKeepsCursor) {
  install();
  setCursor(4, 9);
  lm.fillPage(0, 0x0720);
  teletype(kLead + "?/");
  ASSERT_EQ(FakeInterpreter::seen, std::vector<std::string>{"?"});
  EXPECT_TRUE(FakeInterpreter::busyWhileRunning);
  EXPECT_FALSE(channelBusy());
  EXPECT_EQ(lm.text(5), std::string(80, ' '));
  EXPECT_EQ(lm.cursor().row, 4);
  EXPECT_EQ(lm.cursor().column, 9);
  EXPECT_EQ(channelState(), 0);
}

TEST_F(ChannelTest, WriterMovingTheCursorItselfEndsOneColumnRight) {
  install();
  setCursor(2, 10);
  lm.fillPage(0, 0x0720);
  // Function 9 writes without moving the cursor, so this writer reads the position, writes and
  // steps right by itself. The last step is taken from the position read before "/", so ending in
  // column 11 means that read gave column 10 again, despite the steps after the earlier
  // characters.
  for (char c : kLead + "?/") {
    pc::Regs where = call(0x10, 0x0300, 0);
    call(0x10, uint16_t(0x0900 | uint8_t(c)), 0x0007, 1);
    setCursor(where.dh(), uint8_t(where.dl() + 1));
  }
  EXPECT_EQ(FakeInterpreter::seen, std::vector<std::string>{"?"});
  EXPECT_EQ(lm.cursor().row, 2);
  EXPECT_EQ(lm.cursor().column, 11);
  EXPECT_EQ(lm.text(3), std::string(80, ' '));
}

TEST_F(ChannelTest, SingleLeadInIsLostAndTheRestShown) {
  install();
  setCursor(0, 0);
  lm.fillPage(0, 0x0720);
  // The literal is split because a hex escape takes in every hex digit that follows, and A is one.
  teletype(
      "\xFF"
      "A");
  EXPECT_EQ(lm.text(1, 1, 3), "A  ");
  EXPECT_EQ(lm.cursor().column, 1);
  EXPECT_TRUE(FakeInterpreter::seen.empty());
}

// The platform's console writes plain text directly when the filter says it
// would hand every character on unchanged: only while no lead-in is pending.
TEST_F(ChannelTest, PlainRunsPassOnlyWithNoLeadInPending) {
  install();
  pc::FarPtr to{};
  EXPECT_TRUE(passesPlainRun("plain text", to));
  // When the run may pass, the check also names the handler to pass it to, here the one that was
  // saved at installation.
  EXPECT_EQ(to, savedVector());
  EXPECT_FALSE(passesPlainRun("with \xFF inside", to));
  teletype("\xFF");
  EXPECT_FALSE(passesPlainRun("text", to));
  teletype("x");  // a lone lead-in is dropped and the state is back to idle
  EXPECT_TRUE(passesPlainRun("text", to));
  teletype(kLead + "COLLECTING");
  EXPECT_FALSE(passesPlainRun("text", to));
  EXPECT_EQ(lm.pc().plainRunCheck(handlerEntry()), &passesPlainRun);
  install(ChannelVariant::printer);
  // Installing the printer variant in the middle of a collection must also take away the
  // plain-text check that the video variant registered.
  EXPECT_EQ(lm.pc().plainRunCheck(handlerEntry()), nullptr);
}

// The buffer holds 64 characters. After 64 of them the next character ends the command whatever it
// is: Z runs it and is neither stored nor shown. With "Z/" the slash comes when the channel is
// idle again, so it is printed in column 1.
TEST_F(ChannelTest, BufferLimit) {
  struct Case {
    size_t length;
    std::string after;
    size_t executedLength;
    bool afterShown;
  };
  for (const Case& c : {Case{63, "/", 63, false}, Case{64, "/", 64, false},
                        Case{64, "Z", 64, false}, Case{64, "Z/", 64, true}}) {
    SCOPED_TRACE(c.length);
    SCOPED_TRACE(c.after);
    install();
    FakeInterpreter::seen.clear();
    setCursor(0, 0);
    lm.fillPage(0, 0x0720);
    const std::string text(c.length, 'Q');
    teletype(kLead + text + c.after);
    ASSERT_EQ(FakeInterpreter::seen.size(), 1u);
    EXPECT_EQ(FakeInterpreter::seen[0], text);
    // Only a character after the executed command reaches the screen.
    EXPECT_EQ(lm.text(1, 1, 1), c.afterShown ? "/" : " ");
    EXPECT_EQ(lm.text(1, 2, 2), " ");
  }
}

TEST_F(ChannelTest, GraphicsModesRefuseWithBuzz) {
  for (uint8_t mode : {4, 5, 6}) {
    SCOPED_TRACE(int(mode));
    lm.setVideoMode(mode);
    install();
    // The machine keeps all tones it has played, so each pass counts from the length before it. A
    // refusal adds 50 tones of 5 ms at 100 Hz, a quarter of a second in all.
    size_t tonesBefore = lm.pc().tones().size();
    teletype(kLead + "RESET MIRTAX/");
    EXPECT_TRUE(FakeInterpreter::seen.empty());
    EXPECT_EQ(commandCount(), 0);
    EXPECT_EQ(commandText(), "");
    const auto& tones = lm.pc().tones();
    ASSERT_EQ(tones.size() - tonesBefore, 50u);
    for (size_t i = tonesBefore; i < tones.size(); ++i) {
      EXPECT_EQ(tones[i].frequency, 100u);
      EXPECT_EQ(tones[i].ms, 5u);
    }
    EXPECT_FALSE(channelBusy());
  }
  lm.setVideoMode(3);
  // Back in text mode, the same kind of input runs again and adds no tone.
  install();
  size_t tonesBefore = lm.pc().tones().size();
  teletype(kLead + "X/");
  EXPECT_EQ(FakeInterpreter::seen, std::vector<std::string>{"X"});
  EXPECT_EQ(lm.pc().tones().size(), tonesBefore);
}

TEST_F(ChannelTest, OtherVideoFunctionPassesDuringCollection) {
  install();
  setCursor(7, 20);
  teletype(kLead + "AB");
  pc::Regs where = call(0x10, 0x0300, 0);
  // Row 7 and column 20 (0x14), the position set at the start: the lead-ins and "AB" were
  // swallowed without moving the cursor. Reading it leaves the collection in progress, so "C/"
  // completes "ABC".
  EXPECT_EQ(where.dx, 0x0714);
  EXPECT_EQ(channelState(), 3);
  teletype("C/");
  EXPECT_EQ(FakeInterpreter::seen, std::vector<std::string>{"ABC"});
}

// The extra action sends a whole second command while the first is still running. It must be
// neither run inside the first nor thrown away: its text stays in the buffer and the state stays
// at 3.
TEST_F(ChannelTest, CommandCompletedWhileBusyIsKept) {
  install();
  FakeInterpreter::extra = [this] {
    FakeInterpreter::extra = nullptr;
    teletype(kLead + "INNER/");
  };
  teletype(kLead + "OUTER/");
  EXPECT_EQ(FakeInterpreter::seen, std::vector<std::string>{"OUTER"});
  EXPECT_EQ(commandText(), "INNER");
  EXPECT_EQ(channelState(), 3);
  EXPECT_FALSE(channelBusy());
}

TEST_F(ChannelTest, TerminateFlagRunsRemovalWhileBusy) {
  // The removal callback is a lambda without captures, so it reports through a static variable,
  // which is reset in case the test is repeated.
  static bool removedWhileBusy = false;
  removedWhileBusy = false;
  install();
  setRemoval([] { removedWhileBusy = channelBusy(); });
  FakeInterpreter::extra = [] { requestTermination(); };
  teletype(kLead + "REMOVE MIRTAX/");
  EXPECT_TRUE(terminationRequested());
  EXPECT_TRUE(removedWhileBusy);
  EXPECT_FALSE(channelBusy());
}

TEST_F(ChannelTest, PrinterVariant) {
  std::vector<uint8_t> printed;
  // This printer handler is set before the channel is installed, so it becomes the saved vector
  // and receives what the channel lets through. It records function 0 characters and answers with
  // status 0x90.
  lm.pc().setVector(0x17, lm.pc().addHandler([&printed](pc::Regs& r) {
    if (r.ah() == 0) printed.push_back(r.al());
    r.setAh(0x90);
  }));
  install(ChannelVariant::printer);
  EXPECT_EQ(hookedInterrupt(), 0x17);

  print(kLead + "LIST VERSION/");
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(FakeInterpreter::seen, std::vector<std::string>{"LIST VERSION"});

  // A further lead-in ends the collection: the next character is printed and
  // the text so far waits in front of the next command.
  print(kLead +
        "AB\xFF"
        "C");
  EXPECT_EQ(printed, std::vector<uint8_t>{'C'});
  EXPECT_EQ(commandText(), "AB");
  print(kLead + "D/");
  EXPECT_EQ(FakeInterpreter::seen.back(), "ABD");

  // Other printer functions and the screen are not watched.
  pc::Regs status = call(0x17, 0x0200);
  EXPECT_EQ(status.ah(), 0x90);
  lm.fillPage(0, 0x0720);
  setCursor(0, 0);
  teletype(kLead + "?/");
  EXPECT_EQ(lm.text(1, 1, 4), "\xFF\xFF?/");
  // The count stays at the two printer commands, so the command sent to the screen was shown as
  // text and not run.
  EXPECT_EQ(FakeInterpreter::seen.size(), 2u);
}

TEST_F(ChannelTest, CallerRegistersAndStackRestored) {
  struct Case {
    uint16_t sp;
    uint16_t words;
  };
  // Up to 64 words are copied, but none past the end of the segment. From 0xFFF0 there are 16
  // bytes left, which is 8 words; from 0xFFFF there is one byte, which is no whole word.
  for (const Case& c : {Case{0x1000, 64}, Case{0xFFF0, 8}, Case{0xFFFF, 0}}) {
    SCOPED_TRACE(c.sp);
    install();
    // Each word gets a value made from its own offset, so a word restored to the wrong place would
    // show. The counter is 32 bits wide because a 16-bit one would wrap to 0 and never reach the
    // limit.
    for (uint32_t off = 0x0F00; off < 0x10000; off += 2)
      lm.memory().setWord(kCallerStack, uint16_t(off), uint16_t(off ^ 0x5A5A));
    const uint16_t sp = c.sp;
    // Plays a command that spoils the saved registers and 70 words of the caller's stack, six more
    // than are copied. The limit on the offset keeps the writes from wrapping round to the start
    // of the segment.
    FakeInterpreter::extra = [sp] {
      RegisterRecord& rec = registerRecord();
      rec.ax = rec.bx = rec.cx = rec.dx = rec.si = rec.di = rec.ds = rec.es = 0xDEAD;
      for (uint32_t i = 0; i < 70 && sp + 2 * i < 0xFFFF; ++i)
        machine().memory().setWord(kCallerStack, uint16_t(sp + 2 * i), 0xBEEF);
    };
    pc::Regs in;
    in.ax = 0x0E2F;  // the terminator
    in.bx = 0x1111;
    in.cx = 0x2222;
    in.dx = 0x3333;
    in.bp = 0x4444;
    in.si = 0x5555;
    in.di = 0x6666;
    in.ds = 0x7777;
    in.es = 0x8888;
    in.ss = kCallerStack;
    in.sp = c.sp;
    in.cs = 0x1234;
    in.flags = pc::flag::carry;
    // The lead-in and the text go through the plain helper. Only the terminator is sent with the
    // marked registers, because that is the call during which the command runs.
    teletype(kLead + "X");
    pc::Regs r = in;
    lm.pc().interrupt(0x10, r);
    ASSERT_EQ(FakeInterpreter::seen.back(), "X");
    EXPECT_EQ(copiedStackWords(), c.words);
    EXPECT_EQ(r.ax, in.ax);
    EXPECT_EQ(r.bx, in.bx);
    EXPECT_EQ(r.cx, in.cx);
    EXPECT_EQ(r.dx, in.dx);
    EXPECT_EQ(r.bp, in.bp);
    EXPECT_EQ(r.si, in.si);
    EXPECT_EQ(r.di, in.di);
    EXPECT_EQ(r.ds, in.ds);
    EXPECT_EQ(r.es, in.es);
    EXPECT_EQ(r.ss, in.ss);
    EXPECT_EQ(r.sp, in.sp);
    // The caller's carry flag comes back as it was, and the interrupt flag is set as well,
    // although the caller had it clear.
    EXPECT_EQ(r.flags, pc::flag::carry | pc::flag::interrupt);
    for (uint16_t i = 0; i < c.words; ++i) {
      uint16_t off = uint16_t(c.sp + 2 * i);
      EXPECT_EQ(lm.memory().word(kCallerStack, off), uint16_t(off ^ 0x5A5A)) << off;
    }
    // Beyond the 64 copied words the command's writes stay.
    if (c.words == 64) {
      EXPECT_EQ(lm.memory().word(kCallerStack, uint16_t(c.sp + 128)), 0xBEEF);
    }
  }
}

}  // namespace
}  // namespace mirtax
