/*
 * Overwrites the BIOS keyboard ring from its first word and then sets head and tail around the new
 * keys, so the next keyboard reads return the text and Enter.
 */
#include "loader/keyboard_result.h"

#include <algorithm>
#include <cstdint>

#include "loader/machine.h"
#include "platform/layout.h"

namespace mirtax {

void typeIntoKeyboard(std::string_view text) {
  namespace bda = pc::layout::bda;
  pc::Memory& m = machine().memory();
  size_t n = std::min<size_t>(text.size(), kMostTypedKeys - 1);
  uint16_t at = bda::keyRing;
  for (size_t i = 0; i < n; ++i, at = uint16_t(at + 2))
    m.setWord(pc::layout::biosData, at, uint8_t(text[i]));
  m.setWord(pc::layout::biosData, at, 0x0D);
  m.setWord(pc::layout::biosData, bda::keyHead, bda::keyRing);
  // Fourteen characters put the tail at 003Ch, the ring's last word; it stays unused, because head
  // equal to tail means empty.
  m.setWord(pc::layout::biosData, bda::keyTail, uint16_t(bda::keyRing + 2 * (n + 1)));
}

}  // namespace mirtax
