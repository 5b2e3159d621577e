/*
 * Maps a file with MAP_SHARED, so that processes mapping the same path see each other's writes.
 * One constructor creates the file and makes the object its owner, whose destructor removes it;
 * the other maps a file that exists and leaves it in place. Both close the descriptor once mapped,
 * as the mapping lives on without it.
 */
#include "platform/host/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace pc::host {

namespace {

uint8_t* mapShared(int fd, size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) throw std::runtime_error("cannot map PC memory");
  return static_cast<uint8_t*>(p);
}

std::string memoryDirectory() {
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

SharedMemory::SharedMemory(size_t size) : size_(size), owner_(true) {
  std::string tmpl = memoryDirectory() + "/pchost-memory-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) throw std::runtime_error("cannot create PC memory file");
  // The new file is empty, and touching a mapped page beyond the end of a file raises SIGBUS.
  if (ftruncate(fd, off_t(size)) != 0) {
    close(fd);
    unlink(tmpl.c_str());
    throw std::runtime_error("cannot size PC memory file");
  }
  // A constructor that throws gets no destructor call, so the descriptor and the file are cleaned
  // up here.
  try {
    base_ = mapShared(fd, size);
  } catch (...) {
    close(fd);
    unlink(tmpl.c_str());
    throw;
  }
  close(fd);
  path_ = tmpl;
}

SharedMemory::SharedMemory(const std::string& path, size_t size) : size_(size), path_(path) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open PC memory " + path);
  try {
    base_ = mapShared(fd, size);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
}

SharedMemory::~SharedMemory() {
  if (base_) munmap(base_, size_);
  if (owner_) unlink(path_.c_str());
}

}  // namespace pc::host
