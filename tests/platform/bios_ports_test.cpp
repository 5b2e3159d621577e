#include <gtest/gtest.h>

#include "tests/platform/bios_test_machine.h"

namespace pc::testing {
namespace {

constexpr int kReadLimit = 1000;  // far more reads than any retrace wait needs

// Reads the status port while (bit set) == `whileSet`; false when it never ends.
bool waitOnBit(Pc& pc, uint16_t port, uint8_t bit, bool whileSet) {
  for (int reads = 0; reads < kReadLimit; ++reads)
    if (bool(pc.in(port)&bit) != whileSet) return true;
  return false;
}

TEST(BiosPorts, VerticalRetraceWaitEnds) {
  BiosMachine m;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(waitOnBit(m.machine, 0x3DA, 0x08, true));   // let a retrace under way pass
    ASSERT_TRUE(waitOnBit(m.machine, 0x3DA, 0x08, false));  // wait for the next one
  }
}

TEST(BiosPorts, HorizontalRetraceWaitEnds) {
  BiosMachine m;
  for (uint16_t port : {0x3DA, 0x3BA}) {
    ASSERT_TRUE(waitOnBit(m.machine, port, 0x01, true)) << port;
    ASSERT_TRUE(waitOnBit(m.machine, port, 0x01, false)) << port;
  }
}

TEST(BiosPorts, ModeControlRegistersReachTheDataArea) {
  BiosMachine m;
  m.machine.out(0x3D8, 0x21);  // video off
  EXPECT_EQ(m.bda(layout::bda::modeControl), 0x21);
  EXPECT_EQ(m.machine.bios().modeControl(), 0x21);
  m.machine.out(0x3B8, 0x09);  // bright background instead of blink
  EXPECT_EQ(m.machine.bios().modeControl(), 0x09);
  EXPECT_EQ(m.machine.in(0x3D8), 0x09);
  m.video(0x0003);  // a mode set writes its own value
  EXPECT_EQ(m.machine.bios().modeControl(), 0x29);
}

}  // namespace
}  // namespace pc::testing
