// The menu's highlight bar: attributes changed over a stretch of one row,
// with the cells under it saved so that hiding it puts them back.
#pragma once
#include <array>
#include <cstdint>

#include "loader/menu_screen.h"
#include "platform/layout.h"

namespace mirtax {

struct BarPlace {
  int row = 1;
  int left = 1, right = 1;          // the cells that take the bar attribute
  int saveLeft = 1, saveRight = 1;  // the cells saved and restored
  int referenceColumn = 1;          // whose attribute XOR 77h is the bar's when the menu gives 0
};

class HighlightBar {
 public:
  explicit HighlightBar(uint8_t menuBarAttribute) : menuBarAttribute_(menuBarAttribute) {}

  // Saves the cells and colours the bar; nothing happens while it is shown.
  void show(const BarPlace& place);
  // Restores the saved cells; nothing happens while it is hidden.
  void hide();
  bool shown() const { return shown_; }

 private:
  uint8_t menuBarAttribute_;
  bool shown_ = false;
  int savedRow_ = 1, savedColumn_ = 1, savedCells_ = 0;
  std::array<uint8_t, pc::layout::textRowBytes> saved_{};
};

}  // namespace mirtax
