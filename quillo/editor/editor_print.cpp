#include "quillo/editor/editor_print.h"

#include "platform/pc.h"
#include "platform/registers.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/machine.h"

namespace quillo {

uint16_t PrintBytes(const uint8_t* bytes, uint16_t count, bool (*stop)()) {
  uint16_t printed = 0;
  while (printed < count && !(stop && stop())) {
    pc::FarPtr at = editorFarAddress(bytes + printed);
    pc::Regs r;
    r.ax = 0x4000;
    r.bx = kStandardPrinterHandle;
    r.cx = 1;
    r.ds = at.segment;
    r.dx = at.offset;
    machine().interrupt(0x21, r);
    if (r.carry() || r.ax != 1) break;
    ++printed;
  }
  return printed;
}

}  // namespace quillo
