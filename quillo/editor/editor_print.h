// Printing text to the DOS standard printer handle, one byte at a time so
// that a key can stop it.
#pragma once
#include <cstdint>

namespace quillo {

constexpr uint16_t kStandardPrinterHandle = 4;

// Sends `count` bytes from `bytes` (in PC memory) to the printer as they are.
// Before each byte `stop` is asked (it may consume the key that stops); a
// failed write stops too. Returns the bytes printed.
uint16_t PrintBytes(const uint8_t* bytes, uint16_t count, bool (*stop)());

}  // namespace quillo
