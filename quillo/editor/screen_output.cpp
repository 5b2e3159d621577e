#include "quillo/editor/screen_output.h"

#include "quillo/machine.h"

namespace quillo {

namespace {
constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kHorizontalRetrace = 0x01;
constexpr int kScreenRows = 25;

// The cell is written in the retrace that starts next: wait for the end of
// one in progress, then for the start of the next.
void waitForRetrace() {
  pc::Pc& pc = machine();
  while (pc.in(kColourStatusPort)&kHorizontalRetrace) {
  }
  while (!(pc.in(kColourStatusPort)&kHorizontalRetrace)) {
  }
}
}  // namespace

void putScreenCell(const EditorWorkspace& ws, int column, int row, uint8_t character,
                   uint8_t attribute) {
  if (column < 0 || column >= ws.columns || row < 0 || row >= kScreenRows) return;
  if (ws.snow) waitForRetrace();
  uint8_t* cell = machine().memory().at(ws.screenSegment, uint16_t(row * ws.rowBytes + column * 2));
  cell[0] = character;
  cell[1] = attribute;
}

}  // namespace quillo
