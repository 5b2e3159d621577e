/*
 * Turns the argument text of three screen commands into work on the visible text. Whole lines are
 * moved directly in screen memory through moveWords, while clearing and scrolling share one
 * rectangle parser and one BIOS call, differing in line count and direction.
 */
#include "loader/screen_ops.h"

#include <algorithm>
#include <cstdint>

#include "loader/argument_fields.h"
#include "loader/machine.h"
#include "loader/screen_model.h"

namespace mirtax {

namespace {

struct Rectangle {
  uint8_t top, left, bottom, right, attribute;
};

Rectangle readRectangle(std::string_view arguments) {
  ArgumentFields fields(arguments);
  // Clamping keeps the corners on the screen, so row 30 becomes 24; a bottom above the top is not
  // swapped.
  auto row = [&] { return uint8_t(std::clamp<int>(fields.next(), 0, textRows - 1)); };
  auto column = [&] { return uint8_t(std::clamp<int>(fields.next(), 0, textColumns - 1)); };
  Rectangle r{};
  // The fields are consumed in order, so these assignments must keep the order of the argument
  // text.
  r.top = row();
  r.left = column();
  r.bottom = row();
  r.right = column();
  // Colour 1 gives 1 * 16 + 7 = 17h.
  r.attribute = uint8_t(fields.next() * 16 + 7);
  return r;
}

// BIOS video 06h (up) or 07h (down) on the active page; 0 lines blanks all.
void biosScroll(const Rectangle& rect, uint8_t lines, bool up) {
  pc::Regs r;
  r.setAh(up ? 0x06 : 0x07);
  r.setAl(lines);
  r.setBh(rect.attribute);
  r.setCh(rect.top);
  r.setCl(rect.left);
  r.setDh(rect.bottom);
  r.setDl(rect.right);
  machine().interrupt(0x10, r);
}

}  // namespace

void moveLines(std::string_view arguments) {
  ArgumentFields fields(arguments);
  int from = fields.next(), to = fields.next(), count = fields.next();
  if (from < 0 || from >= textRows || to < 0 || to >= textRows) return;
  count = std::min({count, textRows - from, textRows - to});
  if (count <= 0) return;
  pc::FarPtr screen = pageAddress(0);
  pc::FarPtr source{screen.segment, uint16_t(screen.offset + textRowBytes * from)};
  pc::FarPtr destination{screen.segment, uint16_t(screen.offset + textRowBytes * to)};
  moveWords(source, destination, size_t(textColumns * count));
}

void clearRectangle(std::string_view arguments) {
  biosScroll(readRectangle(arguments), 0, true);
}

void scrollRectangle(std::string_view arguments) {
  // Read before the direction word is removed below; only a capital U means up, and empty text
  // means down.
  bool up = !arguments.empty() && arguments[0] == 'U';
  // With no blank after the direction word nothing is dropped.
  size_t blank = arguments.find(' ');
  if (blank != std::string_view::npos) arguments.remove_prefix(blank + 1);
  biosScroll(readRectangle(arguments), 1, up);
}

}  // namespace mirtax
