/*
 * Sets the BIOS keyboard flags, waits for one key and turns it into a code, with separate marks
 * for Enter and Esc. Arrow keys arrive either as character 0 with a scan code or as Esc followed
 * by a second key, and both forms go through the same letter mapping.
 */
#include "loader/menu_key.h"

#include "loader/machine.h"
#include "loader/menu.h"
#include "loader/menu_screen.h"
#include "platform/layout.h"

namespace mirtax {

namespace {

constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEsc = 0x1B;

uint16_t readKeyWord() {
  pc::Regs r;
  r.setAh(0x00);
  machine().interrupt(0x16, r);
  return r.ax;
}

bool keyWaiting() {
  pc::Regs r;
  r.setAh(0x01);
  machine().interrupt(0x16, r);
  // Service 01h leaves a waiting key in the buffer, so the next read still gets it.
  return !r.zero();
}

uint8_t commandLetter(MenuKind kind, uint8_t scanCode) {
  if (kind == MenuKind::vertical) {
    if (scanCode == 0x48) return kKeyUp;
    if (scanCode == 0x50) return kKeyDown;
  } else {
    if (scanCode == 0x4B) return kKeyLeft;
    if (scanCode == 0x4D) return kKeyRight;
  }
  return kKeyOther;
}

}  // namespace

MenuKey readMenuKey(MenuKind kind, uint8_t workingFlags, uint8_t currentHotKey) {
  machine().memory().setByte(pc::layout::biosData, pc::layout::bda::shiftFlags, workingFlags);
  uint16_t word = readKeyWord();
  uint8_t character = upperMenuChar(uint8_t(word));
  MenuKey key;
  if (character == kEnter) {
    key.code = currentHotKey;
    key.enter = true;
  } else if (character == 0) {
    key.code = commandLetter(kind, uint8_t(word >> 8));
  } else if (character == kEsc && keyWaiting()) {
    uint16_t next = readKeyWord();
    // The second key may carry the scan code in either byte: 0048h and 4800h both give 48h.
    uint8_t scanCode = uint8_t(next) != 0 ? uint8_t(next) : uint8_t(next >> 8);
    key.code = commandLetter(kind, scanCode);
  } else if (character == kEsc) {
    key.code = kEsc;
    key.escape = menuSwitches().escape;
  } else {
    key.code = character;
  }
  return key;
}

}  // namespace mirtax
