#include "platform/memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace pc {

namespace {

uint8_t* mapShared(int fd) {
  void* p = mmap(nullptr, Memory::size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) throw std::runtime_error("cannot map PC memory");
  return static_cast<uint8_t*>(p);
}

std::string memoryDirectory() {
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

Memory::Memory() : owner_(true) {
  std::string tmpl = memoryDirectory() + "/pchost-memory-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) throw std::runtime_error("cannot create PC memory file");
  if (ftruncate(fd, size) != 0) {
    close(fd);
    unlink(tmpl.c_str());
    throw std::runtime_error("cannot size PC memory file");
  }
  base_ = mapShared(fd);
  close(fd);
  path_ = tmpl;
}

Memory::Memory(const std::string& path) : path_(path) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open PC memory " + path);
  base_ = mapShared(fd);
  close(fd);
}

Memory::~Memory() {
  if (base_) munmap(base_, size);
  if (owner_) unlink(path_.c_str());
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
