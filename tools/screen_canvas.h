// The 80 x 25 text screen that screen sources are drawn onto and images are
// decoded onto: one cell word per position, character in the low byte and
// attribute in the high byte, rows and columns counted from 1.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/layout.h"

namespace sqz {

constexpr int kRows = pc::layout::textRows;
constexpr int kColumns = pc::layout::textColumns;
constexpr uint16_t kBlankCell = 0x0720;  // a blank in light grey on black

constexpr uint16_t makeCell(uint8_t character, uint8_t attribute) {
  return uint16_t(character | (attribute << 8));
}
constexpr uint8_t characterOf(uint16_t cell) {
  return uint8_t(cell);
}
constexpr uint8_t attributeOf(uint16_t cell) {
  return uint8_t(cell >> 8);
}

struct Canvas {
  Canvas() : cells(blankCells()) {}
  uint16_t& at(int row, int column) { return cells[index(row, column)]; }
  uint16_t at(int row, int column) const { return cells[index(row, column)]; }
  static constexpr bool contains(int row, int column) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
  }
  bool operator==(const Canvas&) const = default;

  std::array<uint16_t, kRows * kColumns> cells{};

 private:
  // A blank screen made once, at compile time: copying it is one block move.
  static const std::array<uint16_t, kRows * kColumns>& blankCells() {
    static constexpr std::array<uint16_t, kRows* kColumns> blank = [] {
      std::array<uint16_t, kRows * kColumns> cells{};
      cells.fill(kBlankCell);
      return cells;
    }();
    return blank;
  }
  static constexpr size_t index(int row, int column) {
    return size_t((row - 1) * kColumns + (column - 1));
  }
};

// A rectangle of the screen, inclusive, 1-based.
struct Window {
  int top = 2, left = 1, bottom = kRows, right = kColumns;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  int cells() const { return width() * height(); }
  bool onScreen() const {
    return top >= 1 && top <= bottom && bottom <= kRows && left >= 1 && left <= right &&
           right <= kColumns;
  }
  bool operator==(const Window&) const = default;
};

}  // namespace sqz
