#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/host/process_environment.h"
#include "platform/host/shared_memory.h"

namespace pc {

namespace {

// The mapping of the last PC that ended in this process, kept for the next
// one: zeroing it costs far less than a new file whose pages all fault in
// anew. Removed when the process exits. A forked child shares the mapping
// with its parent: it neither takes, replaces nor removes the parent's.
struct SpareMapping {
  std::mutex lock;
  std::unique_ptr<host::SharedMemory> mapping;
  int keeper = 0;       // the process that kept it
  bool closed = false;  // the process is exiting: nothing more is kept
};

SpareMapping& spare() {
  // Never destroyed: a PC that ends in a static destructor still finds it.
  static SpareMapping& s = *[] {
    auto* made = new SpareMapping;
    std::atexit([] {
      SpareMapping& s = spare();
      std::lock_guard<std::mutex> hold(s.lock);
      s.closed = true;
      if (s.keeper == host::processId()) s.mapping.reset();
    });
    return made;
  }();
  return s;
}

std::unique_ptr<host::SharedMemory> freshMapping() {
  SpareMapping& s = spare();
  std::unique_ptr<host::SharedMemory> kept;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.keeper == host::processId()) kept = std::move(s.mapping);
  }
  if (!kept) return std::make_unique<host::SharedMemory>(Memory::size);
  std::memset(kept->data(), 0, Memory::size);
  return kept;
}

}  // namespace

Memory::Memory() : mapping_(freshMapping()), base_(mapping_->data()), reusable_(true) {}

Memory::Memory(const std::string& path)
    : mapping_(std::make_unique<host::SharedMemory>(path, size)), base_(mapping_->data()) {}

Memory::~Memory() {
  if (!reusable_ || pathGiven_) return;
  SpareMapping& s = spare();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.closed || s.mapping) return;
  s.mapping = std::move(mapping_);
  s.keeper = host::processId();
}

const std::string& Memory::path() const {
  pathGiven_ = true;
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
