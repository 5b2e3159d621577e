// Reading the keyboard through the BIOS (int 16h).
//
// A key code is what ReadKeyCode returns: the character for a key that has
// one (in the low byte, high byte 0), or for an extended key (arrows,
// function keys, Alt combinations) its scan code in the high byte and 0 in
// the low byte.
#pragma once
#include <cstdint>

namespace quillo {

namespace key {
constexpr uint16_t ctrlG = 0x07, backspace = 0x08, ctrlL = 0x0C, enter = 0x0D, ctrlQ = 0x11,
                   ctrlT = 0x14, ctrlU = 0x15, ctrlY = 0x19, esc = 0x1B;
constexpr uint16_t home = 0x4700, up = 0x4800, pgUp = 0x4900, left = 0x4B00, right = 0x4D00,
                   end = 0x4F00, down = 0x5000, pgDn = 0x5100, ins = 0x5200, del = 0x5300,
                   ctrlLeft = 0x7300, ctrlRight = 0x7400, f1 = 0x3B00;
}  // namespace key

// Waits for a key and returns its key code.
uint16_t ReadKeyCode();
// True when a key is waiting (it stays in the keyboard buffer).
bool KeyPressed();
// Waits for a key and returns its character; an extended key gives 0 and its
// scan code at the next call.
char ReadKey();
// Forgets a scan code ReadKey still owes (when the console starts afresh).
void DiscardPendingScan();

}  // namespace quillo
