// A block of memory in a file that other processes can map too: the PC's
// memory, which its children reach through PCHOST_MEMORY.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::host {

class SharedMemory {
 public:
  // A new file of `size` bytes (zeros) in /dev/shm, else $TMPDIR or /tmp,
  // removed again when this object goes.
  explicit SharedMemory(size_t size);
  // The existing file at `path`, mapped for reading and writing; it stays.
  SharedMemory(const std::string& path, size_t size);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  uint8_t* data() const { return base_; }
  const std::string& path() const { return path_; }

 private:
  uint8_t* base_ = nullptr;
  size_t size_ = 0;
  std::string path_;
  bool owner_ = false;
};

}  // namespace pc::host
