// The host file that printer output is appended to (PCHOST_PRINTER). The file
// stays open while the PC runs and is flushed after every byte, so that
// another process reading it sees each byte at once.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace pc::host {

class PrinterOutput {
 public:
  // Opens `path` for appending; a failure shows at the first put().
  explicit PrinterOutput(const std::string& path);
  ~PrinterOutput();
  PrinterOutput(const PrinterOutput&) = delete;
  PrinterOutput& operator=(const PrinterOutput&) = delete;

  // Appends one byte; false when the file cannot be written.
  bool put(uint8_t byte);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace pc::host
