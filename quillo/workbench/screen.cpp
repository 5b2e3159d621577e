#include "quillo/workbench/screen.h"

#include "platform/pc.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

pc::Regs video(pc::Regs r) {
  machine().interrupt(0x10, r);
  return r;
}

uint8_t activePage() {
  pc::Regs r;
  r.ax = 0x0F00;
  return video(r).bh();
}

}  // namespace

uint8_t attributeAtCursor() {
  pc::Regs r;
  r.ax = 0x0800;
  r.setBh(activePage());
  return video(r).ah();
}

void clearRows(int first, int last, uint8_t attribute) {
  pc::Regs scroll;
  scroll.ax = 0x0600;
  scroll.setBh(attribute);
  scroll.setCh(uint8_t(first - 1));
  scroll.setCl(0);
  scroll.setDh(uint8_t(last - 1));
  scroll.setDl(79);
  video(scroll);
}

void clearWholeScreen(uint8_t attribute) {
  clearRows(1, 25, attribute);
  pc::Regs cursor;
  cursor.ax = 0x0200;
  cursor.setBh(activePage());
  cursor.dx = 0x0000;
  video(cursor);
}

}  // namespace quillo
