// Framed windows: a frame drawn straight into screen memory, with a centred
// title and the scroll marks and thumb of a list, whose interior becomes the
// current text window.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace quillo {

// Six characters of code page 437: top-left, horizontal, top-right,
// vertical, bottom-left, bottom-right.
struct FrameStyle {
  uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
// Style 0 blanks, 1 single line, 2 double line.
extern const std::array<FrameStyle, 3> kFrameStyles;
// The style of a number; a style above 2 is taken as 2.
const FrameStyle& FrameStyleOf(int style);

namespace scrollMark {
constexpr int none = 0, up = 1, down = 2, both = 3;
}
namespace glyph {
constexpr uint8_t upArrow = 24, downArrow = 25, upDownArrow = 18, thumb = 254;
}

// The frame's top edge lies at (column, row) and is width + 2 cells wide;
// `height` side rows follow, then the bottom edge. The interior is columns
// column+1..column+width and rows row+1..row+height.
//
// The title, cut to `width`, sits on the top edge centred in the interior
// (an odd cell left over goes to the right); an empty title leaves the edge
// plain. Scroll marks: up puts an up arrow in the top-right corner, down a
// down arrow in the bottom-right corner, both a double arrow in each; the
// cell left of a marked corner becomes a blank. A thumb row from 1 on puts a
// small square on the right edge at side row min(height, thumbRow).
//
// Afterwards the interior is the text window and `colour` the text
// attribute; with `clear` the interior is blanked in it.
void FramedWindow(std::string_view title, bool clear, int style, uint8_t colour, int column,
                  int row, int width, int height, int scrollMarks = scrollMark::none,
                  int thumbRow = 0);

}  // namespace quillo
