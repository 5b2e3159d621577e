#include "platform/memory.h"

#include <cstring>

#include "platform/host/shared_memory.h"

namespace pc {

Memory::Memory() : mapping_(std::make_unique<host::SharedMemory>(size)), base_(mapping_->data()) {}

Memory::Memory(const std::string& path)
    : mapping_(std::make_unique<host::SharedMemory>(path, size)), base_(mapping_->data()) {}

Memory::~Memory() = default;

const std::string& Memory::path() const {
  return mapping_->path();
}

void Memory::read(uint16_t seg, uint16_t off, void* dst, size_t n) const {
  uint32_t a = linear(seg, off);
  size_t avail = size - a;
  size_t k = n < avail ? n : avail;
  if (k > 0) std::memcpy(dst, base_ + a, k);  // an empty view may come with a null pointer
  if (k < n) std::memset(static_cast<uint8_t*>(dst) + k, 0, n - k);
}

void Memory::write(uint16_t seg, uint16_t off, const void* src, size_t n) {
  uint32_t a = linear(seg, off);
  size_t avail = size - a;
  if (n > 0 && avail > 0) std::memcpy(base_ + a, src, n < avail ? n : avail);
}

std::string Memory::asciiz(uint16_t seg, uint16_t off, size_t max) const {
  std::string s;
  for (size_t i = 0; i < max; ++i) {
    uint8_t c = byte(seg, uint16_t(off + i));
    if (!c) break;
    s.push_back(char(c));
  }
  return s;
}

}  // namespace pc
