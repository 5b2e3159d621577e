/*
 * Appends single bytes to a file through stdio; when the file did not open, each put() returns
 * false.
 */
#include "platform/host/printer_output.h"

namespace pc::host {

PrinterOutput::PrinterOutput(const std::string& path) : file_(std::fopen(path.c_str(), "ab")) {}

PrinterOutput::~PrinterOutput() {
  if (file_) std::fclose(file_);
}

bool PrinterOutput::put(uint8_t byte) {
  return file_ && std::fputc(byte, file_) != EOF && std::fflush(file_) == 0;
}

}  // namespace pc::host
