// BIOS printer service, int 17h. LPT1 prints into the host file the settings
// name; every other printer is not ready.
#include "platform/bios.h"
#include "platform/bios_functions.h"
#include "platform/host/printer_output.h"
#include "platform/pc.h"

namespace pc {

void Bios::printer(Regs& r) {
  updateTicks();
  namespace fn = biosfn::printer;
  switch (r.ah()) {
    case fn::printCharacter:
      r.setAh(printByte(r.dx, r.al()));
      break;
    case fn::initialise:
    case fn::readStatus:
      r.setAh(printerStatus(r.dx));
      break;
    default:
      break;
  }
}

uint8_t Bios::printerStatus(uint16_t printer) const {
  bool ready = printer == 0 && pc_.settings().printerFile && !printerFailed_;
  return ready ? printerReady : printerNotReady;
}

// The printer file (host/printer_output.h) is opened at the first byte.
uint8_t Bios::printByte(uint16_t printer, uint8_t byte) {
  if (printerStatus(printer) != printerReady) return printerNotReady;
  if (!printerFile_)
    printerFile_ = std::make_unique<host::PrinterOutput>(*pc_.settings().printerFile);
  if (!printerFile_->put(byte)) {
    printerFailed_ = true;
    return printerNotReady;
  }
  return printerReady;
}

}  // namespace pc
