/*
 * Settles which text mode the editor runs in, fills the workspace fields that follow from it, and
 * switches the BIOS through interrupt 10h only if needed.
 */
#include "quillo/editor/editor_video.h"

#include "platform/layout.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

uint8_t biosVideoMode() {
  pc::Regs r;
  r.ax = 0x0F00;
  machine().interrupt(0x10, r);
  // Bit 7 can be set when the mode was entered without clearing the screen; it is not part of the
  // mode number.
  return r.al() & 0x7F;
}

void setBiosVideoMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  machine().interrupt(0x10, r);
}

}  // namespace

void chooseEditorVideo(const EditorScreen& screen, EditorWorkspace& ws) {
  uint8_t current = biosVideoMode();
  // 255 keeps the mode the BIOS reports, though a reported 4 still becomes 3 below.
  uint8_t mode = screen.videoMode == 255 ? current : screen.videoMode;
  if (mode > 3 && mode != 7) mode = 3;

  ws.videoMode = mode;
  ws.columns = (mode == 0 || mode == 1) ? 40 : 80;
  ws.rowBytes = uint16_t(ws.columns * 2);
  ws.screenSegment = mode == 7 ? pc::layout::monoText : pc::layout::colourText;
  switch (mode) {
    case 7:
      ws.attributes = screen.mono;
      break;
    case 0:
    case 2:
      ws.attributes = screen.blackAndWhite;
      break;
    default:
      ws.attributes = screen.colour;
  }
  ws.snow = mode != 7 && screen.snow != 0;
  if (mode != current) setBiosVideoMode(mode);
}

}  // namespace quillo
