/*
 * Checks the little-endian helpers against literal byte patterns: the raw pointer forms, the span
 * forms that refuse a bad offset, the appenders and the sequential Reader. The expected bytes are
 * spelled out, so a write is not judged only by reading it back.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace pc {
namespace {

TEST(LittleEndian, ReadsAndWritesLowByteFirst) {
  std::array<uint8_t, 6> b{};
  le::write16(b.data(), 0x1234);
  le::write32(b.data() + 2, 0xA1B2C3D4);
  EXPECT_EQ(b, (std::array<uint8_t, 6>{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
  EXPECT_EQ(le::read16(b.data()), 0x1234);
  EXPECT_EQ(le::read32(b.data() + 2), 0xA1B2C3D4u);
}

TEST(LittleEndian, CheckedAccessRefusesToLeaveTheSpan) {
  std::array<uint8_t, 5> b{1, 2, 3, 4, 5};
  std::span<const uint8_t> s(b);
  // Bytes 3 and 4 are the last two, 4 and 5, giving 0x0504; offset 4 would need a sixth byte.
  EXPECT_EQ(le::read16(s, 3), 0x0504);
  EXPECT_EQ(le::read16(s, 4), std::nullopt);
  EXPECT_EQ(le::read32(s, 1), 0x05040302u);
  EXPECT_EQ(le::read32(s, 2), std::nullopt);
  // A check written as offset + 2 <= size would wrap round to 1 here and wrongly pass.
  EXPECT_EQ(le::read16(s, std::numeric_limits<size_t>::max()), std::nullopt);
  EXPECT_EQ(le::read16(std::span<const uint8_t>(), 0), std::nullopt);
  EXPECT_TRUE(le::write16(std::span<uint8_t>(b), 3, 0xBEEF));
  // Four bytes from offset 2 do not fit; a refused write must change nothing, so byte 2 is still 3
  // below.
  EXPECT_FALSE(le::write32(std::span<uint8_t>(b), 2, 0xFFFFFFFF));
  EXPECT_EQ(b, (std::array<uint8_t, 5>{1, 2, 3, 0xEF, 0xBE}));
}

TEST(LittleEndian, AppendGrowsTheBuffer) {
  std::vector<uint8_t> out;
  le::append8(out, 0x01);
  le::append16(out, 0x0302);
  le::append32(out, 0x07060504);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(LittleEndianReader, ReadsARecordInOrder) {
  const std::vector<uint8_t> file = {0x07, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 'H', 'L', 'P'};
  le::Reader r(file);
  EXPECT_EQ(r.u8(), 0x07);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.u32(), 0x12345678u);
  EXPECT_EQ(r.chars(3), "HLP");
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.atEnd());
}

TEST(LittleEndianReader, RunningPastTheEndFailsAndStaysFailed) {
  const std::vector<uint8_t> file = {0x01, 0x02, 0x03};
  le::Reader r(file);
  r.skip(2);
  EXPECT_EQ(r.u16(), 0);  // one byte left: not read
  EXPECT_TRUE(r.failed());
  // The failed read consumes nothing.
  EXPECT_EQ(r.position(), 2u);
  EXPECT_EQ(r.u8(), 0);  // would fit, but the record is already broken
  EXPECT_TRUE(r.bytes(1).empty());

  le::Reader huge(file);
  EXPECT_TRUE(huge.bytes(std::numeric_limits<size_t>::max()).empty());
  EXPECT_TRUE(huge.failed());

  le::Reader seeking(file);
  seeking.seek(3);
  // The end itself is a valid position; one past it fails and leaves the position at 3.
  EXPECT_TRUE(seeking.ok());
  EXPECT_EQ(seeking.remaining(), 0u);
  seeking.seek(4);
  EXPECT_TRUE(seeking.failed());
  EXPECT_EQ(seeking.position(), 3u);
}

}  // namespace
}  // namespace pc
