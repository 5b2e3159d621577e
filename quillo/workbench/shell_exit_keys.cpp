/*
 * Builds, at compile time, the table of key sequences that end an editor run, and hands out a
 * pointer to it that stays valid for the whole program.
 */
#include "quillo/workbench/shell_exit_keys.h"

#include <array>
#include <cstddef>

namespace quillo {
namespace {

// Scan codes of Alt-A ... Alt-Z.
constexpr std::array<uint8_t, 26> kAltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t kF1 = 0x3B, kAltF1 = 0x68;

// An entry is a length byte followed by its key bytes, and length 0 ends the table. The order must
// match shellKey: 2 + 20 entries put Alt-A at 22, and 26 letters more put Esc at 48.
constexpr auto kTable = [] {
  std::array<uint8_t, 2 * 3 + 20 * 3 + 26 * 3 + 2 + 1> t{};
  std::size_t at = 0;
  auto entry = [&](uint8_t a, uint8_t b) {
    t[at++] = 2;
    t[at++] = a;
    t[at++] = b;
  };
  entry(0x0B, 0x11);                                               // Ctrl-K Ctrl-Q
  entry(0x0B, 0x13);                                               // Ctrl-K Ctrl-S
  for (uint8_t k = 0; k < 10; ++k) entry(0, uint8_t(kF1 + k));     // F1-F10
  for (uint8_t k = 0; k < 10; ++k) entry(0, uint8_t(kAltF1 + k));  // Alt-F1-Alt-F10
  for (uint8_t scan : kAltLetters) entry(0, scan);
  t[at++] = 1;
  t[at++] = 0x1B;  // Esc
  t[at++] = 0;
  return t;
}();
static_assert(kTable.back() == 0);

}  // namespace

const uint8_t* ShellExitKeys() {
  return kTable.data();
}

}  // namespace quillo
