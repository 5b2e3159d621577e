/*
 * Composes the top and bottom edges of a frame as strings, puts title and scroll marks into them,
 * and then writes edges and sides with PutText, which cuts off what lies outside the screen. Only
 * after that does the interior become the text window, so drawing the frame depends on neither the
 * old window nor the cursor.
 */
#include "quillo/ui/framed_window.h"

#include <algorithm>
#include <string>

#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"

namespace quillo {

const std::array<FrameStyle, 3> kFrameStyles{{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {218, 196, 191, 179, 192, 217},
    {201, 205, 187, 186, 200, 188},
}};

// Negative numbers are taken as style 0, so the index stays within the table.
const FrameStyle& FrameStyleOf(int style) {
  return kFrameStyles[size_t(std::clamp(style, 0, 2))];
}

namespace {

// One edge row: corner, `width` fill characters, corner.
std::string EdgeRow(uint8_t left, uint8_t fill, uint8_t right, int width) {
  std::string edge(size_t(width) + 2, char(fill));
  edge.front() = char(left);
  edge.back() = char(right);
  return edge;
}

// Expects a width of 0 or more. With width 10 and a title of 5, leftFree is 2, so the title starts
// at index 3 (after the corner) and 3 fill cells remain on its right.
void PlaceTitle(std::string& top, std::string_view title, int width) {
  title = title.substr(0, size_t(width));
  size_t leftFree = (size_t(width) - title.size()) / 2;
  top.replace(1 + leftFree, title.size(), title);
}

// The corner in the last cell gets the mark, the cell before it a blank.
void MarkCorner(std::string& edge, uint8_t mark) {
  // An edge of width 0 is just two corners; without the size check the blank would overwrite the
  // left one.
  edge.back() = char(mark);
  if (edge.size() >= 3) edge[edge.size() - 2] = ' ';
}

}  // namespace

void FramedWindow(std::string_view title, bool clear, int style, uint8_t colour, int column,
                  int row, int width, int height, int scrollMarks, int thumbRow) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const FrameStyle& f = FrameStyleOf(style);

  std::string top = EdgeRow(f.topLeft, f.horizontal, f.topRight, width);
  std::string bottom = EdgeRow(f.bottomLeft, f.horizontal, f.bottomRight, width);
  PlaceTitle(top, title, width);
  if (scrollMarks == scrollMark::up) MarkCorner(top, glyph::upArrow);
  if (scrollMarks == scrollMark::down) MarkCorner(bottom, glyph::downArrow);
  if (scrollMarks == scrollMark::both) {
    MarkCorner(top, glyph::upDownArrow);
    MarkCorner(bottom, glyph::upDownArrow);
  }

  std::string vertical(1, char(f.vertical));
  int right = column + width + 1;
  // 0 means no thumb, because the side rows count from 1. A thumb row past the end lands on the
  // last side row.
  int thumbSide = thumbRow > 0 ? std::min(height, thumbRow) : 0;
  PutText(colour, column, row, top);
  for (int side = 1; side <= height; ++side) {
    PutText(colour, column, row + side, vertical);
    if (side == thumbSide)
      PutText(colour, right, row + side, std::string(1, char(glyph::thumb)));
    else
      PutText(colour, right, row + side, vertical);
  }
  PutText(colour, column, row + height + 1, bottom);

  // A frame without an interior on the screen leaves the text window as it was.
  bool hasInterior =
      width > 0 && height > 0 && Window(column + 1, row + 1, column + width, row + height);
  // The attribute must be set before ClrScr, which blanks with it. Without an interior, clearing
  // would wipe the previous text window instead.
  SetTextAttr(colour);
  if (clear && hasInterior) ClrScr();
}

}  // namespace quillo
