// The printer device handed to child processes in PCHOST_PRN: a FIFO in a
// private temporary directory. The PC holds it open for reading and writing,
// without blocking, so it never waits on it and a writer that comes and goes
// never leaves it at end of file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

class PrinterFifo {
 public:
  // Creates the directory and the FIFO and opens it; valid() tells whether that worked.
  PrinterFifo();
  // Closes the FIFO and removes it with its directory.
  ~PrinterFifo();
  PrinterFifo(const PrinterFifo&) = delete;
  PrinterFifo& operator=(const PrinterFifo&) = delete;

  bool valid() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // The PC's descriptor: readable while bytes wait in the FIFO.
  int fd() const { return fd_; }
  // What waits in the FIFO, up to `size` bytes: the count, 0 or -1 when
  // nothing is there.
  int64_t read(char* buffer, size_t size);

 private:
  std::string directory_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace pc
