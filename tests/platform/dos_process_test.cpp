/*
 * Follows DOS programs from createProcess, which builds the prefix and the environment, through
 * runProcess, which runs a C++ function as the program, to the ways they end. A program can return
 * a code, end through int 20h or int 21h, or stay resident, and a ProcessEnd can also be meant for
 * a process further out. The tests look at the prefix and environment a program is given, and
 * after its end at the result, the current process and the free memory, where kWholeArena means
 * that every block went back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/layout.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

constexpr uint16_t kWholeArena = layout::memoryTop - layout::firstBlock - 1;

// Functions 00h, 31h and 4Ch end the running program from inside this call, so it doesn't return
// for them and the caller's next statement isn't run.
Regs dos(Pc& pc, uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax, r.bx = bx, r.dx = dx;
  pc.interrupt(0x21, r);
  return r;
}

// The strings of an environment block and what follows them.
std::vector<std::string> environmentOf(const Memory& mem, uint16_t segment, std::string& program) {
  std::vector<std::string> strings;
  uint16_t at = 0;
  for (;;) {
    std::string s = mem.asciiz(segment, at, 1024);
    at = uint16_t(at + s.size() + 1);
    // The offset is already past the zero when the empty string ends the list, so it points at the
    // word that follows, a count of 1, and the program's path comes after that.
    if (s.empty()) break;
    strings.push_back(s);
  }
  EXPECT_EQ(mem.word(segment, at), 1);
  program = mem.asciiz(segment, uint16_t(at + 2));
  return strings;
}

TEST(DosProcess, AProgramReadsItsTailAndEnvironmentFromItsPrefix) {
  DosMachine m;
  std::optional<uint16_t> psp =
      m.dos().createProcess("c:\\tools\\prog.com", " FILE.TXT b:other.dat");
  ASSERT_TRUE(psp);
  std::string tail, program;
  std::vector<std::string> environment;
  uint8_t fcb1[12], fcb2[12];
  uint16_t seen = 0, dtaSegment = 0, dtaOffset = 0;
  m.dos().runProcess(*psp, [&](Pc& pc) {
    Memory& mem = pc.memory();
    seen = dos(pc, 0x6200).bx;
    Regs dta = dos(pc, 0x2F00);
    dtaSegment = dta.es, dtaOffset = dta.bx;
    EXPECT_EQ(mem.word(seen, 0), 0x20CD);  // INT 20h at the start of the prefix
    // The byte at 80h counts the tail without the 0Dh that closes it, so the 0Dh is looked for one
    // past the last character.
    uint8_t length = mem.byte(seen, 0x80);
    tail = mem.asciiz(seen, 0x81, length);
    EXPECT_EQ(mem.byte(seen, uint16_t(0x81 + length)), 0x0D);
    environment = environmentOf(mem, mem.word(seen, 0x2C), program);
    // The prefix holds two FCBs, made from the first two words of the tail. Their drive byte is 0
    // for the default drive and 2 for B:, and names are padded with blanks.
    mem.read(seen, 0x5C, fcb1, 12);
    mem.read(seen, 0x6C, fcb2, 12);
    return 0;
  });
  EXPECT_EQ(seen, *psp);
  EXPECT_EQ(dtaSegment, *psp);
  EXPECT_EQ(dtaOffset, 0x80);
  EXPECT_EQ(tail, " FILE.TXT b:other.dat");
  ASSERT_GE(environment.size(), 2u);
  EXPECT_EQ(environment[0], "COMSPEC=C:\\COMMAND.COM");
  EXPECT_EQ(environment[1], "PATH=C:\\");
  EXPECT_EQ(program, "C:\\TOOLS\\PROG.COM");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb1), 12), std::string("\0FILE    TXT", 12));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(fcb2), 12), std::string("\2OTHER   DAT", 12));
}

TEST(DosProcess, ATailTooLongForThePrefixGoesWholeIntoCmdline) {
  DosMachine m;
  m.dos().setEnvironment({"PATH=C:\\", "CMDLINE=LEFT OVER"});
  const std::string tail = " " + std::string(199, 'x');
  std::optional<uint16_t> psp = m.dos().createProcess("C:\\P.COM", tail);
  ASSERT_TRUE(psp);
  // The 128 bytes from 80h have room for 126 characters besides the length and the 0Dh. The tail
  // has 200, so it is cut, and a length of 127 says so.
  EXPECT_EQ(m.memory().byte(*psp, 0x80), 127);
  EXPECT_EQ(m.memory().asciiz(*psp, 0x81, 126), tail.substr(0, 126));
  EXPECT_EQ(m.memory().byte(*psp, 0x81 + 126), 0x0D);
  std::string program;
  std::vector<std::string> environment =
      environmentOf(m.memory(), m.memory().word(*psp, 0x2C), program);
  // COMSPEC is there without being set, and the CMDLINE left over is replaced instead of standing
  // beside the new one.
  EXPECT_EQ(environment, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\",
                                                   "CMDLINE=P.COM " + tail}));
}

TEST(DosProcess, AShortTailLeavesNoCmdline) {
  DosMachine m;
  m.dos().setEnvironment({"CMDLINE=LEFT OVER"});
  std::optional<uint16_t> psp = m.dos().createProcess("C:\\P.COM", std::string(126, 'x'));
  ASSERT_TRUE(psp);
  EXPECT_EQ(m.memory().byte(*psp, 0x80), 126);
  std::string program;
  EXPECT_EQ(environmentOf(m.memory(), m.memory().word(*psp, 0x2C), program),
            (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM"}));
}

TEST(DosProcess, EveryWayOfEndingGivesItsCodeAndFreesTheMemory) {
  struct Case {
    const char* how;
    ProgramMain main;
    uint8_t code;
  } cases[] = {
      {"return", [](Pc&) { return 7; }, 7},
      {"4Ch",
       [](Pc& pc) {
         dos(pc, 0x4C2A);
         return 99;  // not reached
       },
       0x2A},
      {"00h",
       [](Pc& pc) {
         dos(pc, 0x0000);
         return 99;
       },
       0},
      {"int 20h",
       [](Pc& pc) {
         Regs r;
         // int 20h ends the program whose prefix CS names, so CS has to be set for it.
         r.cs = pc.dos().currentPsp();
         pc.interrupt(0x20, r);
         return 99;
       },
       0},
  };
  for (const Case& c : cases) {
    DosMachine m;
    std::optional<uint16_t> psp = m.dos().createProcess("C:\\P.COM", "");
    ASSERT_TRUE(psp);
    m.dos().allocate(0x10, *psp);  // one more block of its own
    ProcessResult result = m.dos().runProcess(*psp, c.main);
    EXPECT_EQ(result.code, c.code) << c.how;
    EXPECT_FALSE(result.resident) << c.how;
    EXPECT_EQ(m.dos().currentPsp(), 0) << c.how;
    EXPECT_EQ(m.dos().largestFree(), kWholeArena) << c.how;
    // Function 4Dh gives the code in AL and the way of ending in AH: 0 is a normal end, 3 a
    // resident one.
    Regs code = m.call(0x4D00);
    EXPECT_EQ(code.al(), c.code) << c.how;
    EXPECT_EQ(code.ah(), 0) << c.how;
  }
}

TEST(DosProcess, FilesAProgramLeavesOpenAreClosed) {
  DosMachine m;
  m.hostWrite("f.txt", "");
  std::optional<uint16_t> psp = m.dos().createProcess("C:\\P.COM", "");
  int handle = -1;
  m.dos().runProcess(*psp, [&](Pc&) {
    handle = m.open("F.TXT");
    return 0;
  });
  ASSERT_GE(handle, 5);
  EXPECT_EQ(m.close(handle), doserr::invalidHandle);
}

// A program that hooks a vector with a handler of its own and stays resident.
struct Resident {
  DosMachine m;
  uint16_t psp = 0;
  FarPtr handler;
  int calls = 0;
  bool removeOnCall = false;

  ProcessResult install(uint16_t keep) {
    psp = *m.dos().createProcess("C:\\TSR.COM", "");
    return m.dos().runProcess(psp, [&](Pc& pc) {
      handler = pc.addHandler([this](Regs&) { onCall(); }, psp);
      pc.setVector(0x60, handler);
      dos(pc, 0x3100, 0, keep);
      return 1;  // not reached
    });
  }

  void onCall() {
    ++calls;
    if (!removeOnCall) return;
    // Removal from inside the handler: environment and block back, then int 20h.
    Pc& pc = m.pc();
    Regs r;
    // The environment's segment is in the prefix at 2Ch, so it is read and released before the
    // prefix's own block goes.
    r.ax = 0x4900, r.es = pc.memory().word(psp, 0x2C);
    pc.interrupt(0x21, r);
    r.ax = 0x4900, r.es = psp;
    pc.interrupt(0x21, r);
    Regs end;
    // The handler may run while another program is current. CS names the resident one, so that
    // this end stops the handler and leaves the interrupted program running.
    end.cs = psp;
    pc.interrupt(0x20, end);
    ADD_FAILURE() << "int 20h returned";
  }
};

TEST(DosProcess, AResidentProgramKeepsItsMemoryAndHandlers) {
  Resident tsr;
  ProcessResult result = tsr.install(0x200);
  EXPECT_TRUE(result.resident);
  EXPECT_EQ(tsr.m.memory().word(uint16_t(tsr.psp - 1), 3), 0x200);
  EXPECT_EQ(tsr.m.memory().word(uint16_t(tsr.psp - 1), 1), tsr.psp);
  EXPECT_LT(tsr.m.dos().largestFree(), kWholeArena - 0x200);
  EXPECT_EQ(tsr.m.call(0x4D00).ah(), 3);
  EXPECT_EQ(tsr.m.dos().currentPsp(), 0);

  Regs r;
  tsr.m.pc().interrupt(0x60, r);
  EXPECT_EQ(tsr.calls, 1);
}

TEST(DosProcess, AResidentProgramEndingItselfInItsHandlerReturnsToTheCaller) {
  Resident tsr;
  tsr.install(0x100);
  tsr.removeOnCall = true;
  std::optional<uint16_t> other = tsr.m.dos().createProcess("C:\\OTHER.COM", "");
  ASSERT_TRUE(other);
  bool after = false;
  ProcessResult result = tsr.m.dos().runProcess(*other, [&](Pc& pc) {
    Regs r;
    pc.interrupt(0x60, r);  // the resident program removes itself in here
    after = true;
    return 5;
  });
  EXPECT_TRUE(after);
  EXPECT_EQ(result.code, 5);
  EXPECT_EQ(tsr.calls, 1);
  EXPECT_EQ(tsr.m.dos().largestFree(), kWholeArena);
}

TEST(DosProcess, AnEndForAnotherProcessPassesThrough) {
  DosMachine m;
  uint16_t outer = *m.dos().createProcess("C:\\OUTER.COM", "");
  uint16_t inner = 0;
  bool outerContinued = false;
  ProcessResult result = m.dos().runProcess(outer, [&](Pc& pc) {
    Regs r;  // AX 0000h: function 00h ends the program
    pc.interrupt(0x21, r);
    outerContinued = true;
    return 0;
  });
  EXPECT_FALSE(outerContinued);
  EXPECT_EQ(result.code, 0);

  outer = *m.dos().createProcess("C:\\OUTER.COM", "");
  result = m.dos().runProcess(outer, [&](Pc& pc) {
    // outer first gives back its memory beyond 2000h paragraphs, so that there is room for the
    // environment and the block of inner.
    m.dos().resize(outer, 0x2000);
    inner = *pc.dos().createProcess("C:\\INNER.COM", "");
    pc.dos().runProcess(inner, [&](Pc& p) {
      throw ProcessEnd{outer, 9, false, 0};  // ends the program that started this one
      return p.dos().currentPsp();
    });
    outerContinued = true;
    return 0;
  });
  EXPECT_FALSE(outerContinued);
  EXPECT_EQ(result.code, 9);
  EXPECT_EQ(m.dos().currentPsp(), 0);
  // The end passed through inner's runProcess without stopping there, yet inner's memory has to
  // come back too.
  EXPECT_EQ(m.dos().largestFree(), kWholeArena);
}

TEST(DosProcess, NoProcessWhenMemoryIsShort) {
  DosMachine m;
  // The control block of this allocation takes one paragraph of the 800h left. The rest is enough
  // for an environment but not for the program.
  ASSERT_TRUE(m.dos().allocate(uint16_t(kWholeArena - 0x800), 8));
  EXPECT_FALSE(m.dos().createProcess("C:\\P.COM", ""));
  EXPECT_EQ(m.dos().largestFree(), 0x800 - 1);  // the environment block went back
}

}  // namespace
}  // namespace pc
