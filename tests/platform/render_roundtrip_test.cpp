// What the terminal renderer sends, read back by the PC's own console, must
// rebuild the screen it came from: every character with every attribute, in
// blink mode and in bright-background mode, drawn in full and as changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_frontend.h"
#include "frontends/terminal_render.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {
namespace {

constexpr int kCells = layout::textCells;

// Screen k holds the character/attribute pairs k*2000 .. k*2000+1999 (mod
// 65536), so that 33 screens go through all of them.
ScreenImage screenNumber(int k, uint8_t modeControl) {
  ScreenImage s;
  s.modeControl = modeControl;
  s.cursorShape = 0x0607;
  s.cells.resize(kCells);
  for (int i = 0; i < kCells; ++i) {
    uint32_t pair = uint32_t(k * kCells + i) & 0xFFFF;
    s.cells[size_t(i)] = uint16_t(pair);  // character low, attribute high
  }
  s.cursorRow = k % 25;
  s.cursorColumn = (k * 7) % 80;
  return s;
}

std::vector<uint16_t> screenMemory(Pc& pc) {
  std::vector<uint16_t> cells(kCells);
  FarPtr page = pc.bios().activePageAddress();
  for (int i = 0; i < kCells; ++i)
    cells[size_t(i)] = pc.memory().word(page.segment, uint16_t(page.offset + 2 * i));
  return cells;
}

// The first cell where the two differ, for a readable failure.
std::string firstDifference(const std::vector<uint16_t>& want, const std::vector<uint16_t>& got) {
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i]) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "row %zu col %zu: want %04X got %04X", i / 80 + 1, i % 80 + 1,
                    unsigned(want[i]), unsigned(got[i]));
      return buf;
    }
  return "none";
}

class RenderRoundTrip : public ::testing::TestWithParam<uint8_t> {};

TEST_P(RenderRoundTrip, ConsoleRebuildsEveryScreen) {
  const uint8_t modeControl = GetParam();
  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  pc::Pc machine(settings, fe);
  Console console(machine);
  TerminalRenderer renderer;
  for (int k = 0; k < 33; ++k) {
    ScreenImage s = screenNumber(k, modeControl);
    std::string bytes;
    renderer.render(s, bytes);
    console.write(bytes);
    std::vector<uint16_t> got = screenMemory(machine);
    ASSERT_EQ(got, s.cells) << "screen " << k << ", first difference at "
                            << firstDifference(s.cells, got);
    CursorPos cursor = machine.bios().cursor(machine.bios().activePage());
    EXPECT_EQ(cursor.row, s.cursorRow) << "screen " << k;
    EXPECT_EQ(cursor.column, s.cursorColumn) << "screen " << k;
  }
}

// The same screens each drawn in full on a fresh PC.
TEST_P(RenderRoundTrip, FullFramesOnFreshPcs) {
  const uint8_t modeControl = GetParam();
  for (int k : {0, 16, 32}) {
    pc::Settings settings;
    pc::testing::FakeFrontEnd fe;
    pc::Pc machine(settings, fe);
    Console console(machine);
    TerminalRenderer renderer;
    ScreenImage s = screenNumber(k, modeControl);
    std::string bytes;
    renderer.render(s, bytes);
    console.write(bytes);
    std::vector<uint16_t> got = screenMemory(machine);
    ASSERT_EQ(got, s.cells) << "screen " << k << ", first difference at "
                            << firstDifference(s.cells, got);
  }
}

INSTANTIATE_TEST_SUITE_P(BlinkAndBrightBackground, RenderRoundTrip,
                         ::testing::Values(uint8_t(0x29), uint8_t(0x09)),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                           return info.param == 0x29 ? std::string("Blink")
                                                     : std::string("BrightBackground");
                         });

}  // namespace
}  // namespace pc
