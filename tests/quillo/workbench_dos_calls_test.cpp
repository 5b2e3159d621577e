// The start-up's DOS steps on a PC whose drive C: is a temporary directory:
// whether a name exists, standard output, the program block.
#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/drive_map.h"
#include "quillo/files/dos_files.h"
#include "quillo/machine.h"
#include "quillo/workbench/command_line.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/quillo/fresh_quillo.h"

namespace quillo {
namespace {

class WorkbenchDosCalls : public ::testing::Test {
 protected:
  WorkbenchDosCalls() { testing::FreshQuillo(m.pc()); }
  pc::testing::DosMachine m;
};

TEST_F(WorkbenchDosCalls, NamesOfFilesAndDirectoriesExistOthersDoNot) {
  m.hostMkdir("home/me");
  m.hostWrite("home/me/doc.hls", "!CATEGORY=A\r\n");
  EXPECT_TRUE(nameExists("/home/me/doc.hls"));
  EXPECT_TRUE(nameExists("\\HOME\\ME\\DOC.HLS"));
  EXPECT_TRUE(nameExists("/home/me"));
  EXPECT_TRUE(nameExists("/home"));
  EXPECT_FALSE(nameExists("/home/me/other.hls"));
  EXPECT_FALSE(nameExists("/home/you/doc.hls"));
  EXPECT_FALSE(nameExists(""));
  // A pattern matches files, but it names none: "/?" stays an option.
  m.hostWrite("d", "");
  EXPECT_TRUE(nameExists("/d"));
  EXPECT_FALSE(nameExists("/?"));
  EXPECT_FALSE(nameExists("/home/me/*.hls"));
}

TEST_F(WorkbenchDosCalls, ExistenceTestLeavesTheDiskTransferAreaAlone) {
  m.hostWrite("a.hls", "");
  pc::Regs set;
  set.ax = 0x1A00, set.ds = m.scratch, set.dx = 0x0200;
  m.call(set);
  EXPECT_TRUE(nameExists("a.hls"));
  pc::Regs get = m.call(0x2F00);
  EXPECT_EQ(get.es, m.scratch);
  EXPECT_EQ(get.bx, 0x0200);
}

TEST_F(WorkbenchDosCalls, StandardOutputReachesTheScreenInPiecesOfAnyLength) {
  std::string text(700, 'x');
  text += "\r\nend";
  WriteStandardOutput(text);
  pc::CursorPos cursor = m.pc().bios().cursor(0);
  // 700 characters fill 8 rows and 60 columns; "end" follows on the next row.
  EXPECT_EQ(cursor.row, 9);
  EXPECT_EQ(cursor.column, 3);
  EXPECT_EQ(m.memory().byte(m.pc().textSegment(), uint16_t(9 * 160)), 'e');
}

TEST_F(WorkbenchDosCalls, CommandTailAndProgramBlockOfTheRunningProgram) {
  std::optional<uint16_t> psp = m.dos().createProcess("C:\\QUILLO.EXE", "doc.hls /d");
  ASSERT_TRUE(psp);
  std::optional<std::string> tail;
  uint16_t freeBefore = 0, freeAfter = 0;
  m.dos().runProcess(*psp, [&](pc::Pc& pc) {
    tail = CommandTail();
    freeBefore = pc.dos().largestFree();
    EXPECT_EQ(KeepProgramBlock(0x1000), 0);
    freeAfter = pc.dos().largestFree();
    return 0;
  });
  ASSERT_TRUE(tail);
  EXPECT_EQ(SplitParameters(*tail), (std::vector<std::string>{"doc.hls", "/d"}));
  EXPECT_GT(freeAfter, freeBefore + 0x1000);
}

}  // namespace
}  // namespace quillo
