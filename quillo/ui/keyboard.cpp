#include "quillo/ui/keyboard.h"

#include <optional>

#include "platform/registers.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

// The scan code ReadKey owes after it returned the 0 of an extended key.
std::optional<char> pendingScan;

// The BIOS key word: scan code high, character low.
uint16_t ReadKeyWord() {
  pc::Regs r;
  r.ax = 0x0000;
  Machine().interrupt(0x16, r);
  return r.ax;
}

// 0 in the low byte marks an extended key; E0h with a scan code is the same
// key from the separate cursor block of an enhanced keyboard.
bool IsExtended(uint16_t word) {
  uint8_t ch = uint8_t(word);
  return ch == 0 || (ch == 0xE0 && (word >> 8) != 0);
}

}  // namespace

uint16_t ReadKeyCode() {
  uint16_t word = ReadKeyWord();
  return IsExtended(word) ? uint16_t(word & 0xFF00) : uint16_t(word & 0x00FF);
}

bool KeyPressed() {
  if (pendingScan) return true;
  pc::Regs r;
  r.ax = 0x0100;
  Machine().interrupt(0x16, r);
  return !r.zero();
}

char ReadKey() {
  if (pendingScan) {
    char scan = *pendingScan;
    pendingScan.reset();
    return scan;
  }
  uint16_t word = ReadKeyWord();
  if (!IsExtended(word)) return char(word & 0xFF);
  pendingScan = char(word >> 8);
  return 0;
}

void DiscardPendingScan() {
  pendingScan.reset();
}

}  // namespace quillo
