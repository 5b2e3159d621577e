// The off-screen image of a window's interior that a page is drawn into, and
// the display effects that copy it to the screen.
#pragma once
#include <array>
#include <cstdint>

#include "quillo/compiler/helpfile.h"
#include "quillo/ui/screen.h"

namespace quillo::viewer {

struct PageImage {
  int width = 0, height = 0;  // of the interior
  std::array<uint16_t, kScreenRows * kScreenColumns> cells{};

  // Row and column from 1; cells outside the interior are not kept.
  bool inside(int row, int column) const {
    return row >= 1 && row <= height && column >= 1 && column <= width;
  }
  void put(int row, int column, uint8_t character, uint8_t attribute) {
    if (inside(row, column)) at(row, column) = uint16_t(attribute << 8 | character);
  }
  void colour(int row, int column, uint8_t attribute) {
    if (inside(row, column)) at(row, column) = uint16_t(attribute << 8 | (at(row, column) & 0xFF));
  }
  uint16_t& at(int row, int column) {
    return cells[size_t((row - 1) * kScreenColumns + column - 1)];
  }
  uint16_t Cell(int row, int column) const {
    return cells[size_t((row - 1) * kScreenColumns + column - 1)];
  }
};

// The display modes of the title record that have an effect (A-F).
enum class DisplayEffect : uint8_t {
  none,
  rowsDown,
  rowsUp,
  columnsRight,
  columnsLeft,
  columnsInwards,
  columnsOutwards
};
DisplayEffect EffectOf(uint8_t displayMode);

// Copies the image into the interior of `window`, one row or column a step as
// the effect says (all at once for none), pausing between steps.
void ShowImage(const PageImage& image, const HelpWindow& window, DisplayEffect effect,
               uint8_t delay);
// Waits delay * delay milliseconds unless a key is waiting.
void FramePause(uint8_t delay);

}  // namespace quillo::viewer
