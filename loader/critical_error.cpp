/*
 * Passes an internal failure to a replaceable function pointer and supplies the final report
 * behind it. The report prints both numbers, gives up the interrupt, holds the screen until Enter
 * and then ends the process. The channel is uninstalled before the exit call so that the vector is
 * not left on a process that is ending.
 */
#include "loader/critical_error.h"

#include "loader/channel.h"
#include "loader/console.h"
#include "loader/machine.h"

namespace mirtax {

namespace {

FailureHandler handler = nullptr;

// Four hexadecimal digits, high nibble first.
void writeHexWord(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[4];
  // The shifts are 12, 8, 4 and 0, so 0x0102 gives "0102".
  for (int i = 0; i < 4; ++i) text[i] = kDigits[(value >> (12 - 4 * i)) & 0x0F];
  writeText({text, sizeof text});
}

// DOS buffered input (0Ah) into the work area: returns after Enter.
void readOneLine() {
  constexpr uint8_t kLineRoom = 80;
  pc::FarPtr buffer = workArea();
  machine().memory().setByte(buffer.segment, buffer.offset, kLineRoom);
  machine().memory().setByte(buffer.segment, uint16_t(buffer.offset + 1), 0);
  pc::Regs r;
  r.setAh(0x0A);
  r.ds = buffer.segment;
  r.dx = buffer.offset;
  machine().interrupt(0x21, r);
}

}  // namespace

void setFailureHandler(FailureHandler h) {
  handler = h;
}

void internalFailure(uint16_t error, uint16_t location) {
  if (handler) handler(error, location);
}

void criticalErrorReport(uint16_t error, uint16_t location) {
  writeText("MIRTAX CRITICAL ERROR # ");
  writeHexWord(error);
  writeText(" AT PROGRAM LOCATION ");
  writeHexWord(location);
  writeText("\r\n");
  uninstallChannel();
  readOneLine();
  pc::Regs r;
  r.ax = 0x4C00;
  machine().interrupt(0x21, r);
}

}  // namespace mirtax
