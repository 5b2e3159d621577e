/*
 * Copies a stretch of page 0 cells into a buffer, recolours a stretch of the same row, and later
 * writes the copy back. The shown flag pairs the calls: moving the bar takes a hide and then a
 * show.
 */
#include "loader/menu_highlight.h"

#include <algorithm>

#include "loader/screen_model.h"

namespace mirtax {

namespace {

int clampColumn(int column) {
  return std::clamp(column, 1, textColumns);
}

pc::FarPtr cellAddress(int row, int column) {
  pc::FarPtr page = pageAddress(0);
  return {page.segment, uint16_t(page.offset + textRowBytes * (row - 1) + 2 * (column - 1))};
}

}  // namespace

void HighlightBar::show(const BarPlace& place) {
  if (shown_) return;
  shown_ = true;
  if (place.row < 1 || place.row > textRows) {
    // With zero cells saved, the later hide has nothing to write back.
    savedCells_ = 0;
    return;
  }
  savedRow_ = place.row;
  savedColumn_ = clampColumn(place.saveLeft);
  savedCells_ = std::max(0, clampColumn(place.saveRight) - savedColumn_ + 1);
  readFromScreen(cellAddress(savedRow_, savedColumn_), saved_.data(), size_t(2 * savedCells_));

  uint8_t attribute = menuBarAttribute_;
  // XOR 77h flips the three colour bits in both halves and keeps blink and intensity: 07h becomes
  // 70h.
  if (attribute == 0)
    attribute = uint8_t(screenAttribute(place.row, clampColumn(place.referenceColumn)) ^ 0x77);
  int left = std::max(place.left, 0);
  int right = std::min(place.right, textColumns + 1);
  if (right >= left) writeAttributes(right - left + 1, place.row, left, attribute);
}

void HighlightBar::hide() {
  if (!shown_) return;
  shown_ = false;
  writeToScreen(saved_.data(), cellAddress(savedRow_, savedColumn_), size_t(2 * savedCells_));
}

}  // namespace mirtax
