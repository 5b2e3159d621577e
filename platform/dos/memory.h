// The PC's memory as a real-mode DOS program reaches it: every access loads
// the segment into FS (the compiled code itself never uses FS) and reads or
// writes at the offset. The same interface as the host's Memory, for code
// built for both.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/registers.h"

namespace pc {

class Memory {
 public:
  static constexpr uint32_t size = 0x100000;

  static uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((uint32_t(segment) << 4) + offset) & (size - 1);
  }

  uint8_t byte(uint16_t seg, uint16_t off) const {
    uint8_t v;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(v)
                 : "r"(seg), "r"(uint32_t(off))
                 : "memory");
    return v;
  }
  void setByte(uint16_t seg, uint16_t off, uint8_t v) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(seg), "r"(uint32_t(off)), "q"(v)
                 : "memory");
  }
  // Little-endian; the high byte of a word at FFFFh lies at offset 0.
  uint16_t word(uint16_t seg, uint16_t off) const {
    if (off == 0xFFFF) return uint16_t(byte(seg, off) | (byte(seg, 0) << 8));
    uint16_t v;
    asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(v)
                 : "r"(seg), "r"(uint32_t(off))
                 : "memory");
    return v;
  }
  void setWord(uint16_t seg, uint16_t off, uint16_t v) {
    if (off == 0xFFFF) {
      setByte(seg, off, uint8_t(v));
      setByte(seg, 0, uint8_t(v >> 8));
      return;
    }
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(seg), "r"(uint32_t(off)), "r"(v)
                 : "memory");
  }
  FarPtr farPtr(uint16_t seg, uint16_t off) const {
    return {word(seg, uint16_t(off + 2)), word(seg, off)};
  }
  void setFarPtr(uint16_t seg, uint16_t off, FarPtr p) {
    setWord(seg, off, p.offset);
    setWord(seg, uint16_t(off + 2), p.segment);
  }
  // Copies that may cross segment boundaries but not the end of memory.
  void read(uint16_t seg, uint16_t off, void* dst, size_t n) const {
    const uint32_t from = linear(seg, off);
    auto* d = static_cast<uint8_t*>(dst);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t at = from + uint32_t(i);
      d[i] = byte(uint16_t(at >> 4), uint16_t(at & 0x0F));
    }
  }
  void write(uint16_t seg, uint16_t off, const void* src, size_t n) {
    const uint32_t to = linear(seg, off);
    const auto* s = static_cast<const uint8_t*>(src);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t at = to + uint32_t(i);
      setByte(uint16_t(at >> 4), uint16_t(at & 0x0F), s[i]);
    }
  }
};

}  // namespace pc
