// One key of a running menu, read through the BIOS keyboard service.
#pragma once
#include <cstdint>

namespace mirtax {

enum class MenuKind { vertical, bar };

// Command letters for the arrow keys; lower case, so no hot key equals them.
constexpr uint8_t kKeyUp = 'u', kKeyDown = 'd', kKeyLeft = 'l', kKeyRight = 'r';
constexpr uint8_t kKeyOther = 'x';

struct MenuKey {
  uint8_t code = 0;  // the key turned to A-Z, a command letter, or the current hot key
  bool enter = false;
  bool escape = false;
};

// Stores `workingFlags` into the keyboard flag byte, then reads one key.
// Enter becomes `currentHotKey`. The 1Bh of an extended key sent as 1Bh and
// its scan code counts as the Esc key only when no key follows it at once;
// Esc marks escape when the menu escape switch is on and is ignored otherwise.
MenuKey readMenuKey(MenuKind kind, uint8_t workingFlags, uint8_t currentHotKey);

}  // namespace mirtax
