/*
 * Reads single bytes of page 0 cells from video memory, where a cell takes two bytes, the
 * character first and its attribute after it.
 */
#include "loader/menu_screen.h"

#include "loader/machine.h"
#include "loader/screen_model.h"

namespace mirtax {

namespace {
uint8_t cellByte(int row, int column, int half) {
  pc::FarPtr page = pageAddress(0);
  int offset = textRowBytes * (row - 1) + 2 * (column - 1) + half;
  return machine().memory().byte(page.segment, uint16_t(page.offset + offset));
}
}  // namespace

uint8_t screenCharacter(int row, int column) {
  return cellByte(row, column, 0);
}
uint8_t screenAttribute(int row, int column) {
  return cellByte(row, column, 1);
}

}  // namespace mirtax
