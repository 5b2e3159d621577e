// Placeholder until the BIOS services land: keeps the tree building.
#include "platform/bios.h"

#include "platform/pc.h"

namespace pc {
Bios::Bios(Pc& pc) : pc_(pc) {}
bool Bios::pushKey(uint16_t) {
  return false;
}
std::optional<uint16_t> Bios::popKey() {
  return std::nullopt;
}
std::optional<uint16_t> Bios::peekKey() const {
  return std::nullopt;
}
uint8_t Bios::shiftFlags() const {
  return 0;
}
void Bios::setShiftFlags(uint8_t) {}
uint8_t Bios::videoMode() const {
  return 3;
}
uint8_t Bios::columns() const {
  return 80;
}
uint8_t Bios::activePage() const {
  return 0;
}
CursorPos Bios::cursor(uint8_t) const {
  return {};
}
uint16_t Bios::cursorShape() const {
  return 0x0607;
}
uint8_t Bios::modeControl() const {
  return 0x29;
}
FarPtr Bios::activePageAddress() const {
  return {0xB800, 0};
}
uint8_t Bios::printerStatus(uint16_t) const {
  return 0;
}
void Bios::video(Regs&) {}
void Bios::keyboard(Regs&) {}
void Bios::printer(Regs&) {}
}  // namespace pc
