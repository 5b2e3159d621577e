/*
 * Copies an off-screen page image into the inside of a window in video memory, in the order a
 * display effect asks for. ShowImage turns the effect into a list of row or column numbers, copies
 * one of them per step and calls FramePause after it. Image rows and columns count from 1, so
 * adding them to the window's corner lands inside the border.
 */
#include <algorithm>
#include <vector>

#include "quillo/machine.h"
#include "quillo/ui/keyboard.h"
#include "quillo/viewer/page_image.h"

namespace quillo::viewer {

namespace {

void CopyRow(const PageImage& image, const HelpWindow& window, int row) {
  uint16_t segment = VideoSegment();
  for (int c = 1; c <= image.width; ++c)
    Machine().memory().setWord(segment, CellOffset(window.x1 + c, window.y1 + row),
                               image.Cell(row, c));
}

void CopyColumn(const PageImage& image, const HelpWindow& window, int column) {
  uint16_t segment = VideoSegment();
  for (int r = 1; r <= image.height; ++r)
    Machine().memory().setWord(segment, CellOffset(window.x1 + column, window.y1 + r),
                               image.Cell(r, column));
}

// Columns from both edges towards the middle: 1, W, 2, W-1, ...
std::vector<int> InwardColumns(int width) {
  // Width 5 gives 1, 5, 2, 4, 3; in the last round both ends are 3, and the test keeps it from
  // being listed twice.
  std::vector<int> order;
  for (int left = 1, right = width; left <= right; ++left, --right) {
    order.push_back(left);
    if (right != left) order.push_back(right);
  }
  return order;
}

}  // namespace

DisplayEffect EffectOf(uint8_t displayMode) {
  // The range is checked before the cast because 1 to 6 match rowsDown to columnsOutwards; a first
  // title byte such as 65 gives none.
  return displayMode >= 1 && displayMode <= 6 ? DisplayEffect(displayMode) : DisplayEffect::none;
}

void FramePause(uint8_t delay) {
  if (delay == 0 || KeyPressed()) return;
  // The delay grows with the square: 20 waits 400 milliseconds, and 255 waits 65025.
  Machine().delay(uint32_t(delay) * delay);
}

void ShowImage(const PageImage& image, const HelpWindow& window, DisplayEffect effect,
               uint8_t delay) {
  std::vector<int> steps;
  bool byRows = effect == DisplayEffect::rowsDown || effect == DisplayEffect::rowsUp;
  switch (effect) {
    case DisplayEffect::none:
      for (int r = 1; r <= image.height; ++r) CopyRow(image, window, r);
      return;
    case DisplayEffect::rowsDown:
      for (int r = 1; r <= image.height; ++r) steps.push_back(r);
      break;
    case DisplayEffect::rowsUp:
      for (int r = image.height; r >= 1; --r) steps.push_back(r);
      break;
    case DisplayEffect::columnsRight:
      for (int c = 1; c <= image.width; ++c) steps.push_back(c);
      break;
    case DisplayEffect::columnsLeft:
      for (int c = image.width; c >= 1; --c) steps.push_back(c);
      break;
    case DisplayEffect::columnsInwards:
      steps = InwardColumns(image.width);
      break;
    case DisplayEffect::columnsOutwards:
      steps = InwardColumns(image.width);
      // Width 4 gives 1, 4, 2, 3 inwards, so the reversed order is 3, 2, 4, 1.
      std::reverse(steps.begin(), steps.end());
      break;
  }
  for (int step : steps) {
    if (byRows)
      CopyRow(image, window, step);
    else
      CopyColumn(image, window, step);
    FramePause(delay);
  }
}

}  // namespace quillo::viewer
