// The PC's 1 MiB real-mode address space, a shared mapping that child
// processes can map too (its path goes to them in PCHOST_MEMORY).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/registers.h"

namespace pc {

namespace host {
class SharedMemory;
}

class Memory {
 public:
  static constexpr uint32_t size = 0x100000;

  // Creates a fresh zeroed mapping backed by a file in /dev/shm (or $TMPDIR).
  // A process that boots one PC after another gets the mapping of the last
  // one back, zeroed, as long as its path was never handed out: so no other
  // process can have mapped it, and it is as new.
  Memory();
  // Maps an existing PC memory file, as a child process does.
  explicit Memory(const std::string& path);
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // The mapping's file, for child processes to map.
  const std::string& path() const;

  // Addresses wrap at 1 MiB, as on an 8086.
  static uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((uint32_t(segment) << 4) + offset) & (size - 1);
  }

  uint8_t* data() { return base_; }
  const uint8_t* data() const { return base_; }
  uint8_t* at(uint16_t segment, uint16_t offset) { return base_ + linear(segment, offset); }

  uint8_t byte(uint16_t seg, uint16_t off) const { return base_[linear(seg, off)]; }
  void setByte(uint16_t seg, uint16_t off, uint8_t v) { base_[linear(seg, off)] = v; }
  // Words are little-endian; the high byte lies at offset + 1 (wrapping in the segment).
  uint16_t word(uint16_t seg, uint16_t off) const {
    return uint16_t(byte(seg, off) | (byte(seg, uint16_t(off + 1)) << 8));
  }
  void setWord(uint16_t seg, uint16_t off, uint16_t v) {
    setByte(seg, off, uint8_t(v));
    setByte(seg, uint16_t(off + 1), uint8_t(v >> 8));
  }
  FarPtr farPtr(uint16_t seg, uint16_t off) const {
    return {word(seg, uint16_t(off + 2)), word(seg, off)};
  }
  void setFarPtr(uint16_t seg, uint16_t off, FarPtr p) {
    setWord(seg, off, p.offset);
    setWord(seg, uint16_t(off + 2), p.segment);
  }
  // Copies that may cross segment boundaries but not the end of memory.
  void read(uint16_t seg, uint16_t off, void* dst, size_t n) const;
  void write(uint16_t seg, uint16_t off, const void* src, size_t n);
  // A zero-terminated string, at most `max` bytes.
  std::string asciiz(uint16_t seg, uint16_t off, size_t max = 128) const;

 private:
  std::unique_ptr<host::SharedMemory> mapping_;
  uint8_t* base_ = nullptr;         // the mapping's first byte
  bool reusable_ = false;           // made by this process
  mutable bool pathGiven_ = false;  // path() was asked for
};

}  // namespace pc
