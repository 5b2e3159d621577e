/*
 * Writes and reads the result bytes in the BIOS data segment. The index checks in the two byte
 * functions keep access inside the area: a write outside it is dropped and a read gives 0.
 */
#include "loader/result_area.h"

#include <algorithm>

#include "loader/machine.h"
#include "platform/layout.h"

namespace mirtax {

namespace {
constexpr uint16_t kArea = pc::layout::bda::ica;
}

void clearResultArea() {
  for (int i = 0; i < kResultAreaBytes; ++i) setResultByte(i, 0);
}

void setResultByte(int index, uint8_t value) {
  if (index < 0 || index >= kResultAreaBytes) return;
  machine().memory().setByte(pc::layout::biosData, uint16_t(kArea + index), value);
}

uint8_t resultByte(int index) {
  if (index < 0 || index >= kResultAreaBytes) return 0;
  return machine().memory().byte(pc::layout::biosData, uint16_t(kArea + index));
}

void setResultString(std::string_view text) {
  // The result byte and the length leave room for 14 characters; bytes behind a shorter text keep
  // their old values.
  size_t n = std::min<size_t>(text.size(), kResultAreaBytes - 2);
  setResultByte(1, uint8_t(n));
  for (size_t i = 0; i < n; ++i) setResultByte(int(2 + i), uint8_t(text[i]));
}

}  // namespace mirtax
