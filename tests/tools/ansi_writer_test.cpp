// Writing ANSI art that reads back to the same screen, and drawing for the
// terminal.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tools/ansi_reader.h"
#include "tools/ansi_writer.h"

namespace sqz {
namespace {

Canvas read(const std::string& art) {
  return readAnsi(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(art.data()), art.size()));
}

bool unwritable(uint8_t c) {
  return c == '\r' || c == '\n' || c == 0x1A || c == 0x1B;
}

TEST(WriteAnsi, ReadsBackToTheSameScreen) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 100; ++trial) {
    Canvas canvas;
    // Some screens sparse (short lines, empty lines at the end), some full.
    int density = 1 + int(random() % 4);
    for (uint16_t& cell : canvas.cells)
      if (int(random() % 4) < density) {
        uint8_t c = uint8_t(random());
        if (unwritable(c)) c = 'x';
        cell = makeCell(c, uint8_t(random()));
      }
    AnsiArt art = writeAnsi(canvas);
    EXPECT_EQ(art.replacedCells, 0);
    ASSERT_EQ(read(art.bytes), canvas) << "trial " << trial;
  }
  Canvas empty;
  EXPECT_EQ(read(writeAnsi(empty).bytes), empty);
}

TEST(WriteAnsi, EndsWithCtrlZAndASauceRecord) {
  Canvas canvas;
  canvas.at(1, 1) = makeCell('A', 0x9E);
  std::string art = writeAnsi(canvas, true).bytes;
  ASSERT_GT(art.size(), 129u);
  std::string record = art.substr(art.size() - 128);
  EXPECT_EQ(record.substr(0, 7), "SAUCE00");
  size_t artBytes = art.size() - 129;
  EXPECT_EQ(art[artBytes], '\x1a');
  EXPECT_EQ(uint8_t(record[90]) | uint8_t(record[91]) << 8, int(artBytes));
  EXPECT_EQ(record[94], 1);   // character data
  EXPECT_EQ(record[95], 1);   // ANSI
  EXPECT_EQ(record[96], 80);  // columns
  EXPECT_EQ(record[98], 25);  // lines
  EXPECT_EQ(record[104], 0);  // no comments
  EXPECT_EQ(record[105], 1);  // non-blinking colours
  EXPECT_EQ(writeAnsi(canvas).bytes[art.size() - 128 + 105], 0);
}

TEST(WriteAnsi, CellsAnsiArtCannotCarryBecomeBlanks) {
  Canvas canvas;
  canvas.at(3, 3) = makeCell('\r', 0x1E);
  canvas.at(3, 4) = makeCell(0x1B, 0x1E);
  canvas.at(3, 5) = makeCell(0x1A, 0x1E);
  canvas.at(3, 6) = makeCell('A', 0x1E);
  AnsiArt art = writeAnsi(canvas);
  EXPECT_EQ(art.replacedCells, 3);
  Canvas back = read(art.bytes);
  EXPECT_EQ(back.at(3, 3), makeCell(' ', 0x1E));
  EXPECT_EQ(back.at(3, 5), makeCell(' ', 0x1E));
  EXPECT_EQ(back.at(3, 6), makeCell('A', 0x1E));
}

TEST(RenderForTerminal, GlyphsColoursAndResets) {
  Canvas canvas;
  canvas.at(1, 1) = makeCell(0xC9, 0x1E);  // a double frame corner, yellow on blue
  canvas.at(1, 2) = makeCell(0x01, 0x9F);  // a smiling face, bit 7 set
  canvas.at(1, 3) = makeCell(0x00, 0x07);
  std::string blinking = renderForTerminal(canvas, false);
  EXPECT_EQ(blinking.find("\x1b[0;93;44m\u2554\x1b[0;97;44;5m\u263a\x1b[0;37;40m\u2007"), 0u)
      << blinking.substr(0, 60);
  std::string bright = renderForTerminal(canvas, true);
  EXPECT_NE(bright.find("\x1b[0;97;104m\u263a"), std::string::npos);
  // 25 lines, each ending in a reset; no control byte but ESC and LF.
  size_t lines = 0;
  for (size_t at = 0; (at = blinking.find("\x1b[0m\n", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 25u);
  for (char c : blinking) EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\x1b' || c == '\n') << int(c);
}

}  // namespace
}  // namespace sqz
