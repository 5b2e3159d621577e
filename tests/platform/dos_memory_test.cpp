/*
 * Checks how DOS hands out memory, through int 21h functions 48h, 49h and 4Ah and through the
 * direct calls of m.dos(). All of them work on one chain of control blocks in guest memory, which
 * chain walks as a program would, so the tests can compare what a call answers with what the chain
 * then says. Sizes are in paragraphs of 16 bytes, and each block costs one more for its control
 * block.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos.h"
#include "platform/layout.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

// One control block: the signature is M while more follow and Z on the last, an owner of 0 marks a
// free block, and size leaves out the paragraph of the control block itself. They lie at bytes 0,
// 1 and 3.
struct Block {
  char signature;
  uint16_t owner, size;
};

// The control block chain as a program walking it sees it.
std::vector<Block> chain(Memory& mem) {
  std::vector<Block> blocks;
  uint32_t mcb = layout::firstBlock;
  while (mcb < layout::memoryTop && blocks.size() < 1000) {
    Block b{char(mem.byte(uint16_t(mcb), 0)), mem.word(uint16_t(mcb), 1),
            mem.word(uint16_t(mcb), 3)};
    blocks.push_back(b);
    // The step comes before the check of the signature, so that after the last block mcb stands at
    // the end of its memory, which is compared with memoryTop below.
    mcb += 1u + b.size;
    if (b.signature != 'M') break;
  }
  EXPECT_EQ(mcb, layout::memoryTop) << "the chain ends at the top of memory";
  return blocks;
}

constexpr uint16_t kWholeArena = layout::memoryTop - layout::firstBlock - 1;

Regs allocate(DosMachine& m, uint16_t paragraphs) {
  return m.call(0x4800, paragraphs);
}
uint16_t release(DosMachine& m, uint16_t segment) {
  Regs r;
  r.ax = 0x4900, r.es = segment;
  return DosMachine::errorOf(m.call(r));
}
Regs resize(DosMachine& m, uint16_t segment, uint16_t paragraphs) {
  Regs r;
  r.ax = 0x4A00, r.es = segment, r.bx = paragraphs;
  return m.call(r);
}

TEST(DosMemory, AllocationsSplitTheArena) {
  DosMachine m;
  EXPECT_EQ(m.dos().largestFree(), kWholeArena);
  Regs a = allocate(m, 0x100);
  ASSERT_FALSE(a.carry());
  EXPECT_EQ(a.ax, layout::firstBlock + 1);
  Regs b = allocate(m, 0x20);
  ASSERT_FALSE(b.carry());
  EXPECT_EQ(b.ax, a.ax + 0x101);
  std::vector<Block> blocks = chain(m.memory());
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].signature, 'M');
  EXPECT_EQ(blocks[0].size, 0x100);
  EXPECT_NE(blocks[0].owner, 0);
  EXPECT_EQ(blocks[1].size, 0x20);
  EXPECT_EQ(blocks[2].signature, 'Z');
  EXPECT_EQ(blocks[2].owner, 0);
  // Each allocation takes its paragraphs and one for a new control block, so 122h are gone.
  EXPECT_EQ(m.dos().largestFree(), kWholeArena - 0x100 - 0x20 - 2);
}

TEST(DosMemory, AskingForEverythingTellsTheLargestBlock) {
  DosMachine m;
  allocate(m, 0x400);
  // This is more than real mode can hold, so it has to fail; BX then tells the largest block, and
  // asking for just that succeeds.
  Regs r = allocate(m, 0xFFFF);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, doserr::notEnoughMemory);
  EXPECT_EQ(r.bx, kWholeArena - 0x401);
  EXPECT_FALSE(allocate(m, r.bx).carry());
  EXPECT_EQ(m.dos().largestFree(), 0);
}

TEST(DosMemory, ReleasedNeighboursMerge) {
  DosMachine m;
  uint16_t a = allocate(m, 0x100).ax, b = allocate(m, 0x100).ax, c = allocate(m, 0x100).ax;
  EXPECT_EQ(release(m, b), 0);
  EXPECT_EQ(release(m, a), 0);
  EXPECT_EQ(chain(m.memory()).size(), 3u);  // a and b are one free block now
  // 200h paragraphs come from the two blocks and one from the control block of b, which merging
  // sets free.
  Regs joined = allocate(m, 0x201);         // fits only in the two together
  EXPECT_FALSE(joined.carry());
  EXPECT_EQ(joined.ax, a);
  EXPECT_EQ(release(m, c), 0);
  EXPECT_EQ(release(m, joined.ax), 0);
  EXPECT_EQ(m.dos().largestFree(), kWholeArena);
  EXPECT_EQ(chain(m.memory()).size(), 1u);
}

TEST(DosMemory, ResizeGrowsIntoFreeSpaceAndGivesBackWhenShrinking) {
  DosMachine m;
  uint16_t a = allocate(m, 0x100).ax;
  uint16_t b = allocate(m, 0x100).ax;
  release(m, b);
  EXPECT_FALSE(resize(m, a, 0x180).carry());  // into the freed block behind
  EXPECT_EQ(chain(m.memory())[0].size, 0x180);
  uint16_t c = allocate(m, 0x10).ax;
  EXPECT_EQ(c, a + 0x181);
  Regs tooBig = resize(m, a, 0x200);
  EXPECT_TRUE(tooBig.carry());
  EXPECT_EQ(tooBig.ax, doserr::notEnoughMemory);
  EXPECT_EQ(tooBig.bx, 0x180);  // c stands right behind
  EXPECT_FALSE(resize(m, a, 0x40).carry());
  EXPECT_EQ(chain(m.memory())[0].size, 0x40);
  // Going from 180h to 40h frees 140h paragraphs. One becomes the control block, and the 13Fh left
  // lie between a and c.
  EXPECT_EQ(allocate(m, 0x13F).ax, a + 0x41);  // the space given back
}

TEST(DosMemory, BadBlocksAndABrokenChainAreRefused) {
  DosMachine m;
  uint16_t a = allocate(m, 0x100).ax;
  EXPECT_EQ(release(m, a + 1), doserr::invalidBlock);
  EXPECT_EQ(resize(m, 0x5000, 4).ax, doserr::invalidBlock);
  EXPECT_EQ(release(m, a), 0);
  EXPECT_EQ(release(m, a), doserr::invalidBlock);  // already free
  m.memory().setByte(layout::firstBlock, 0, 'X');
  // The chain is checked first: a is free already, which gave invalidBlock a moment ago, but the
  // spoiled signature now takes precedence.
  EXPECT_EQ(release(m, a), doserr::mcbDestroyed);
  Regs r = allocate(m, 1);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, doserr::mcbDestroyed);
}

TEST(DosMemory, ThePublicCallsUseTheSameChain) {
  DosMachine m;
  std::optional<uint16_t> a = m.dos().allocate(0x80, 0x1234);
  ASSERT_TRUE(a);
  EXPECT_EQ(chain(m.memory())[0].owner, 0x1234);
  EXPECT_EQ(allocate(m, 0x10).ax, *a + 0x81);
  EXPECT_EQ(m.dos().resize(*a, 0x40), 0);
  EXPECT_EQ(m.dos().release(*a), 0);
  EXPECT_EQ(m.dos().release(*a), doserr::invalidBlock);
  EXPECT_FALSE(m.dos().allocate(0xFFFF, 1));
}

TEST(DosMemory, AProgramFindsItsOwnBlockSizeInItsControlBlock) {
  DosMachine m;
  std::optional<uint16_t> psp = m.dos().createProcess("C:\\PROG.COM", "");
  ASSERT_TRUE(psp);
  Memory& mem = m.memory();
  uint16_t mcb = uint16_t(*psp - 1);
  EXPECT_EQ(mem.word(mcb, 1), *psp);  // it owns its block
  uint16_t size = mem.word(mcb, 3);
  EXPECT_EQ(mem.word(*psp, 2), *psp + size);  // top of memory in the prefix
  // The control block keeps the program's name at byte 8, without path and extension.
  EXPECT_EQ(mem.asciiz(mcb, 8, 8), "PROG");
  int code = m.dos()
                 .runProcess(*psp,
                             [&](Pc& pc) {
                               // Shrink to 1000h paragraphs, as a program making room does.
                               Regs r;
                               r.ax = 0x4A00, r.es = *psp, r.bx = 0x1000;
                               pc.interrupt(0x21, r);
                               return r.carry() ? 1 : int(pc.dos().largestFree() > 0x8000);
                             })
                 .code;
  EXPECT_EQ(code, 1);
  EXPECT_EQ(m.dos().largestFree(), kWholeArena);  // all back after the end
}

}  // namespace
}  // namespace pc
