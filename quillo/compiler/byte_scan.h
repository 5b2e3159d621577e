// Finding the first of three byte values in a run of bytes, eight bytes at a
// time: the compiler looks for line ends and marks in every source line.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillo {

// The index of the first byte equal to a, b or c, or `size` when there is none.
inline size_t findFirstOf3(const void* data, size_t size, uint8_t a, uint8_t b, uint8_t c) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  constexpr uint64_t ones = 0x0101010101010101u;
  constexpr uint64_t highs = 0x8080808080808080u;
  // A word's bytes that are 0 get their high bit set; a borrow may mark bytes
  // above a true zero as well, never below, so the lowest mark is exact.
  auto zeroBytes = [](uint64_t v) { return (v - ones) & ~v & highs; };
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      uint64_t found = zeroBytes(word ^ (a * ones)) | zeroBytes(word ^ (b * ones)) |
                       zeroBytes(word ^ (c * ones));
      if (found) return i + size_t(std::countr_zero(found) / 8);
    }
  }
  for (; i < size; ++i)
    if (bytes[i] == a || bytes[i] == b || bytes[i] == c) return i;
  return size;
}

}  // namespace quillo
