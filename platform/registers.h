// The 8086 register file as the PC services see it, and far pointers.
#pragma once
#include <cstdint>

namespace pc {

// A real-mode address: segment and offset.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;

  uint32_t linear() const { return ((uint32_t(segment) << 4) + offset) & 0xFFFFF; }
  uint32_t packed() const { return (uint32_t(segment) << 16) | offset; }
  static FarPtr fromPacked(uint32_t v) { return {uint16_t(v >> 16), uint16_t(v)}; }
  friend bool operator==(FarPtr a, FarPtr b) = default;
};

namespace flag {
constexpr uint16_t carry = 0x0001;
constexpr uint16_t zero = 0x0040;
constexpr uint16_t interrupt = 0x0200;
}  // namespace flag

// General, index, segment and stack registers with the byte views of AX-DX.
// CS names the code segment of the caller; interrupt 20h ends the process whose
// program segment prefix it holds.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t bp = 0, si = 0, di = 0;
  uint16_t ds = 0, es = 0, ss = 0, sp = 0, cs = 0;
  uint16_t flags = flag::interrupt;

  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void setCh(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
  void setCl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void setDh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
  void setDl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }

  bool carry() const { return flags & flag::carry; }
  bool zero() const { return flags & flag::zero; }
  void setCarry(bool on) { flags = on ? (flags | flag::carry) : (flags & ~flag::carry); }
  void setZero(bool on) { flags = on ? (flags | flag::zero) : (flags & ~flag::zero); }
};

}  // namespace pc
