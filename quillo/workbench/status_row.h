// Row 25 while the editor waits: the clock and the lock keys, and in framed
// mode the directive help panel for the line under the cursor.
#pragma once
#include <cstdint>

namespace quillo {

// Lock-state bits of the BIOS shift state.
namespace lockBit {
constexpr uint16_t caps = 0x40, num = 0x20, scroll = 0x10;
}

// The editor's status callback, called on every keyboard poll.
void StatusCallback(uint16_t changed, uint16_t lockState);

// Writes "CL NL SL" (blanks for the keys that are off) at column 72 of row 25.
void ShowLockKeys(uint16_t lockState);

}  // namespace quillo
