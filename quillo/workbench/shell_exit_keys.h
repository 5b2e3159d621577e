// The keys that end an editor run for the editing shell, as a key-sequence
// table, and their indexes.
#pragma once
#include <cstdint>

namespace quillo {

namespace shellKey {
constexpr int ctrlKQ = 0, ctrlKS = 1, f1 = 2, f2 = 3, f3 = 4, f4 = 5, f5 = 6, f6 = 7, f7 = 8,
              f8 = 9, f9 = 10, f10 = 11, altF1 = 12, altF2 = 13, altF3 = 14, altF4 = 15, altA = 22,
              altZ = 47, esc = 48;
}

const uint8_t* ShellExitKeys();

}  // namespace quillo
