#include "platform/host/printer_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

#include "platform/pc.h"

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
  directory_ = tmpl;
  path_ = directory_ + "/prn";
  if (mkfifo(path_.c_str(), 0600) != 0) return;
  fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

PrinterFifo::~PrinterFifo() {
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) unlink(path_.c_str());
  if (!directory_.empty()) rmdir(directory_.c_str());
}

PrinterFifo& printerFifoOf(const Pc& pc) {
  struct Slot {
    std::string memoryPath;
    std::unique_ptr<PrinterFifo> fifo;
  };
  static std::map<const Pc*, Slot> fifos;
  // A PC's memory file goes when the PC does: its FIFO goes with it.
  for (auto it = fifos.begin(); it != fifos.end();)
    it = access(it->second.memoryPath.c_str(), F_OK) != 0 ? fifos.erase(it) : std::next(it);
  Slot& slot = fifos[&pc];
  if (!slot.fifo || slot.memoryPath != pc.memory().path()) {
    slot.fifo = std::make_unique<PrinterFifo>();
    slot.memoryPath = pc.memory().path();
  }
  return *slot.fifo;
}

}  // namespace pc
