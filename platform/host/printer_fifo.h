// The printer device handed to child processes in PCHOST_PRN: a FIFO in a
// private temporary directory. The PC holds it open for reading and writing,
// without blocking, so it never waits on it and a writer that comes and goes
// never leaves it at end of file.
#pragma once
#include <string>

namespace pc {

class Pc;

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

 private:
  std::string directory_;
  std::string path_;
  int fd_ = -1;
};

// The FIFO of a PC, created at its first use and kept while that PC lives.
// The Pc has no slot for it, so the FIFOs are kept here by PC, each with the
// PC's memory file: no two live PCs share one, and it is removed when its PC
// goes, which tells that the FIFO can go too (checked at every call; the rest
// are removed when the host process exits).
PrinterFifo& printerFifoOf(const Pc& pc);

}  // namespace pc
