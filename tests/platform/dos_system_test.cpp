/*
 * Checks the int 21h functions that deal with directories, interrupt vectors, the version and the
 * clock. Each test boots a machine of its own on an empty drive C:, loads registers, and reads the
 * answer from the registers that come back, where carry marks an error code in AX. Some answers
 * are compared with the host directory or the machine's own state as well. Steps within a test
 * build on the directories and the current directory left by the steps before, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

// Function 47h writes the path to DS:SI without drive or leading backslash, so the root reads as
// "". A failure comes back as text, "error " and the code, so that one string comparison covers
// both outcomes.
std::string currentDirectory(DosMachine& m, uint8_t drive = 0) {
  Regs r;
  r.ax = 0x4700, r.dx = drive, r.ds = DosMachine::scratch, r.si = DosMachine::bufferOffset;
  r = m.call(r);
  return r.carry() ? "error " + std::to_string(r.ax) : m.memory().asciiz(r.ds, r.si, 64);
}

TEST(DosSystem, DirectoriesAreMadeEnteredAndRemoved) {
  DosMachine m;
  EXPECT_EQ(m.call(0x1900).al(), 2);  // C:
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3900, "NewDir")), 0);
  EXPECT_TRUE(m.hostExists("newdir"));
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3900, "NEWDIR")), doserr::accessDenied);
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3900, "NODIR\\X")), doserr::pathNotFound);
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3900, "NEWDIR\\Inner")), 0);

  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3B00, "newdir\\inner")), 0);
  EXPECT_EQ(currentDirectory(m), "NEWDIR\\INNER");
  // Function 47h counts drives from 1, with 0 for the default drive, so C: is 3 here, although
  // function 19h above, counting from 0, reports it as 2.
  EXPECT_EQ(currentDirectory(m, 3), "NEWDIR\\INNER");
  EXPECT_EQ(currentDirectory(m, 1), "error " + std::to_string(doserr::invalidDrive));
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3A00, ".")), doserr::currentDirectory);
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3A00, "\\NEWDIR")), doserr::currentDirectory);
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3B00, "\\MISSING")), doserr::pathNotFound);

  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3B00, "..\\..")), 0);
  EXPECT_EQ(currentDirectory(m), "");
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3A00, "NEWDIR")), doserr::accessDenied);  // not empty
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3A00, "NEWDIR\\INNER")), 0);
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3A00, "NEWDIR")), 0);
  EXPECT_FALSE(m.hostExists("newdir"));
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x3A00, "NEWDIR")), doserr::pathNotFound);
}

TEST(DosSystem, VectorsAreSetAndRead) {
  DosMachine m;
  Regs set;
  set.ax = 0x2566, set.ds = 0x1234, set.dx = 0x5678;
  m.call(set);
  Regs get = m.call(0x3566);
  EXPECT_EQ(get.es, 0x1234);
  EXPECT_EQ(get.bx, 0x5678);
  EXPECT_EQ(m.pc().vector(0x66), (FarPtr{0x1234, 0x5678}));
}

TEST(DosSystem, VersionIsFive) {
  DosMachine m;
  Regs r = m.call(0x3000);
  EXPECT_EQ(r.al(), 5);
  EXPECT_EQ(r.ah(), 0);
}

TEST(DosSystem, TimeAndDateFollowTheMachineClock) {
  DosMachine m;
  uint64_t before = m.pc().timeOfDayMs();
  Regs t = m.call(0x2C00);
  uint64_t after = m.pc().timeOfDayMs();
  uint64_t reported =
      ((uint64_t(t.ch()) * 60 + t.cl()) * 60 + t.dh()) * 1000 + uint64_t(t.dl()) * 10;
  // The call reports whole hundredths, cutting off up to 9 ms: a clock at 19 ms past the second is
  // reported as 10 ms, and only the added 10 brings it back to at least "before".
  if (after >= before) {  // not across midnight
    EXPECT_GE(reported + 10, before);
    EXPECT_LE(reported, after);
  }
  m.pc().delay(3 * 60 * 1000);  // virtual: three minutes later at once
  Regs later = m.call(0x2C00);
  // Three minutes on, the minute differs even when the hour turns, as from 58 to 1, so inequality
  // is compared and not a difference of three.
  EXPECT_NE(later.cl(), t.cl());

  std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  Regs d = m.call(0x2A00);
  std::time_t then = std::time(nullptr);
  std::tm dayAfter{};
  localtime_r(&then, &dayAfter);
  if (day.tm_mday == dayAfter.tm_mday) {
    EXPECT_EQ(d.cx, day.tm_year + 1900);
    EXPECT_EQ(d.dh(), day.tm_mon + 1);
    EXPECT_EQ(d.dl(), day.tm_mday);
    EXPECT_EQ(d.al(), day.tm_wday);
  }
}

TEST(DosSystem, UnknownFunctionsFail) {
  DosMachine m;
  Regs r = m.call(0x7300);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, doserr::invalidFunction);
}

}  // namespace
}  // namespace pc
