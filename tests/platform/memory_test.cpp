// The PC's memory when one machine follows another in the same process: the
// mapping of the one that ended may come back, but as new.
#include "platform/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace pc {
namespace {

bool allZero(const Memory& m) {
  const uint8_t* p = m.data();
  return std::all_of(p, p + Memory::size, [](uint8_t b) { return b == 0; });
}

TEST(MemoryReuse, AMemoryAfterAFullyWrittenOneIsAllZeros) {
  for (int round = 0; round < 3; ++round) {
    Memory m;
    ASSERT_TRUE(allZero(m)) << "round " << round;
    std::memset(m.data(), 0xA5, Memory::size);
  }
}

TEST(MemoryReuse, AMappingWhosePathWasGivenGoesWithItsMachine) {
  const uint8_t* first = nullptr;
  {
    Memory m;
    first = m.data();
  }
  {
    Memory again;
    EXPECT_EQ(again.data(), first);  // the spare mapping, zeroed
    EXPECT_TRUE(allZero(again));
  }

  // A path handed out may be mapped by a child: that mapping is never reused,
  // and its file goes with it.
  std::string given;
  {
    Memory m;
    given = m.path();
    EXPECT_TRUE(std::filesystem::exists(given));
    m.data()[0x1234] = 7;
  }
  EXPECT_FALSE(std::filesystem::exists(given));
  Memory next;
  EXPECT_TRUE(allZero(next));
  EXPECT_NE(next.path(), given);
}

TEST(MemoryReuse, TwoLiveMachinesNeverShareAMapping) {
  auto a = std::make_unique<Memory>();
  Memory b;
  EXPECT_NE(a->data(), b.data());
  a.reset();
  Memory c;  // gets a's mapping back while b lives
  EXPECT_NE(c.data(), b.data());
  c.data()[100] = 1;
  EXPECT_EQ(b.data()[100], 0);
}

}  // namespace
}  // namespace pc
