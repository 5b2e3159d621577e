// BIOS printer service, int 17h. LPT1 prints into the host file the settings
// name; every other printer is not ready.
#include "platform/bios.h"
#include "platform/pc.h"

namespace pc {

void Bios::printer(Regs& r) {
  updateTicks();
  switch (r.ah()) {
    case 0x00:
      r.setAh(printByte(r.dx, r.al()));
      break;
    case 0x01:
    case 0x02:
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

// The file stays open for the whole run and is flushed after every byte, so
// that another process reading it sees each byte at once.
uint8_t Bios::printByte(uint16_t printer, uint8_t byte) {
  if (printerStatus(printer) != printerReady) return printerNotReady;
  if (!printerFile_) printerFile_ = std::fopen(pc_.settings().printerFile->c_str(), "ab");
  if (!printerFile_ || std::fputc(byte, printerFile_) == EOF || std::fflush(printerFile_) != 0) {
    printerFailed_ = true;
    return printerNotReady;
  }
  return printerReady;
}

}  // namespace pc
