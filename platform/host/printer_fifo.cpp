/*
 * Makes a FIFO in a fresh temporary directory, reads it without blocking and removes both at the
 * end.
 */
#include "platform/host/printer_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace pc {

namespace {

std::string temporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

PrinterFifo::PrinterFifo() {
  std::string tmpl = temporaryDirectory() + "/pchost-prn-XXXXXX";
  if (!mkdtemp(tmpl.data())) return;
  // Each name is recorded as it comes into use, so after a failure the destructor still removes
  // what was made.
  directory_ = tmpl;
  path_ = directory_ + "/prn";
  if (mkfifo(path_.c_str(), 0600) != 0) return;
  fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

PrinterFifo::~PrinterFifo() {
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) unlink(path_.c_str());
  // rmdir() takes only an empty directory, so the FIFO has to go first.
  if (!directory_.empty()) rmdir(directory_.c_str());
}

int64_t PrinterFifo::read(char* buffer, size_t size) {
  return int64_t(::read(fd_, buffer, size));
}

}  // namespace pc
