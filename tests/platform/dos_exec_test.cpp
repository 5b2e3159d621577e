/*
 * Checks how DOS programs start others, with the host doing the actual work: COMMAND.COM is served
 * by the host shell, and other paths run as host executables. An error from exec means the child
 * did not start; its exit code is fetched separately, through lastResult or function 4Dh. Files
 * the child writes are read back from the host side to prove where and with what arguments it ran.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/layout.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

// In paragraphs of 16 bytes; the one subtracted is the header of the single block that covers the
// arena when nothing is allocated.
constexpr uint16_t kWholeArena = layout::memoryTop - layout::firstBlock - 1;

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

TEST(DosExec, CommandComRunsTheHostShellWithSlashC) {
  DosMachine m;
  EXPECT_EQ(m.dos().exec("C:\\COMMAND.COM", " /C exit 3"), 0);
  EXPECT_EQ(m.dos().lastResult().code, 3);
  Regs r = m.call(0x4D00);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(r.ah(), 0);
  EXPECT_EQ(m.dos().largestFree(), kWholeArena);  // the child's block is back
  EXPECT_EQ(m.dos().currentPsp(), 0);

  // Lower case, forward slashes and a switch ahead of /c must all be accepted.
  EXPECT_EQ(m.dos().exec("c:/command.com", "/e:512 /c echo ran > ran.txt"), 0);
  EXPECT_EQ(trimmed(m.hostRead("ran.txt")), "ran");
}

TEST(DosExec, TheChildStartsInTheCurrentDirectory) {
  DosMachine m;
  m.hostMkdir("Work");
  m.putText(0, "\\WORK");
  Regs cd;
  cd.ax = 0x3B00, cd.ds = DosMachine::scratch, cd.dx = 0;
  ASSERT_FALSE(m.call(cd).carry());
  // The DOS name WORK has to resolve to the host's own spelling, Work.
  EXPECT_EQ(m.dos().hostCurrentDirectory(), m.hostPath("Work"));
  EXPECT_EQ(m.dos().exec("C:\\COMMAND.COM", "/C pwd > here.txt"), 0);
  EXPECT_EQ(trimmed(m.hostRead("Work/here.txt")), m.hostPath("Work"));
}

TEST(DosExec, Function4BhTakesAParameterBlock) {
  DosMachine m;
  std::optional<uint16_t> psp = m.dos().createProcess("C:\\PARENT.COM", "");
  ASSERT_TRUE(psp);
  // Neither starting value can pass the checks at the end, so the test fails if the callback never
  // runs.
  uint16_t error = 0xFFFF;
  int childCode = -1;
  m.dos().runProcess(*psp, [&](Pc& pc) {
    Memory& mem = pc.memory();
    Regs shrink;
    // Cuts the parent's block to 0x1000 paragraphs, 64 KB, leaving memory for the child.
    shrink.ax = 0x4A00, shrink.es = *psp, shrink.bx = 0x1000;
    pc.interrupt(0x21, shrink);
    const uint16_t seg = DosMachine::scratch;
    // 15 bytes are the 14 characters of the path and its closing NUL.
    mem.write(seg, 0x0000, "C:\\COMMAND.COM", 15);
    const std::string tail = " /C exit 42";
    mem.setByte(seg, 0x0100, uint8_t(tail.size()));
    mem.write(seg, 0x0101, tail.data(), tail.size());
    // The tail is a count byte, the text and a CR that the count leaves out: 11 characters here,
    // so the CR lands at 0x010C.
    mem.setByte(seg, uint16_t(0x0101 + tail.size()), 0x0D);
    mem.setWord(seg, 0x0200, 0);  // the parent's environment
    mem.setFarPtr(seg, 0x0202, {seg, 0x0100});
    mem.setFarPtr(seg, 0x0206, {*psp, 0x5C});
    mem.setFarPtr(seg, 0x020A, {*psp, 0x6C});
    Regs r;
    r.ax = 0x4B00, r.ds = seg, r.dx = 0, r.es = seg, r.bx = 0x0200;
    pc.interrupt(0x21, r);
    // AX is an error code only when carry is set.
    error = r.carry() ? r.ax : 0;
    Regs code;
    code.ax = 0x4D00;
    pc.interrupt(0x21, code);
    childCode = code.al();
    return 0;
  });
  EXPECT_EQ(error, 0);
  EXPECT_EQ(childCode, 42);
}

TEST(DosExec, ProgramsThatCannotRunGiveDosErrors) {
  DosMachine m;
  m.hostWrite("data.txt", "not a program");
  m.hostWrite("tool.sh", "#!/bin/sh\nexit 4\n");
  chmod(m.hostPath("tool.sh").c_str(), 0755);
  EXPECT_EQ(m.dos().exec("C:\\MISSING.EXE", ""), doserr::fileNotFound);
  // A file that exists but is not executable gives the same error as a missing one.
  EXPECT_EQ(m.dos().exec("C:\\DATA.TXT", ""), doserr::fileNotFound);
  EXPECT_EQ(m.dos().exec("C:\\NODIR\\X.EXE", ""), doserr::pathNotFound);
  EXPECT_EQ(m.dos().exec("C:\\TOOL.SH", " a b"), 0);
  EXPECT_EQ(m.dos().lastResult().code, 4);

  // Leaves less than 0x800 paragraphs, 32 KB, too little for the child. It comes last because the
  // block stays allocated.
  ASSERT_TRUE(m.dos().allocate(uint16_t(kWholeArena - 0x800), 8));
  EXPECT_EQ(m.dos().exec("C:\\COMMAND.COM", "/C exit 0"), doserr::notEnoughMemory);
}

TEST(DosExec, AHostProgramGetsTheTailAsArguments) {
  DosMachine m;
  m.hostWrite("args.sh", "#!/bin/sh\necho \"$#:$1:$2\" > args.txt\n");
  chmod(m.hostPath("args.sh").c_str(), 0755);
  EXPECT_EQ(m.dos().exec("C:\\ARGS.SH", "  one   two "), 0);
  // Runs of spaces separate arguments without creating empty ones, so the script counts two.
  EXPECT_EQ(trimmed(m.hostRead("args.txt")), "2:one:two");
}

}  // namespace
}  // namespace pc
