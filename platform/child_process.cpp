#include "platform/child_process.h"

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/frontend.h"
#include "platform/host/child_environment.h"
#include "platform/host/child_pty.h"
#include "platform/host/clock.h"
#include "platform/host/event_wait.h"
#include "platform/host/host_files.h"
#include "platform/host/printer_fifo.h"
#include "platform/host/signals.h"
#include "platform/host/terminal_description.h"
#include "platform/key_encoder.h"
#include "platform/pc.h"

namespace pc {

namespace {

// After output, the loop wakes at frame pace for a while so that the front
// end's tick can draw the last changes; later it only wakes to check on the
// child in case a nested loop took its wake-up.
constexpr int kFrameMs = 20;
constexpr int kFramePaceForMs = 200;
constexpr int kIdleMs = 250;
// A scripted run whose keys are used up ends when the child has been quiet this long.
constexpr int kExhaustedQuietMs = 2000;
constexpr int kBusyCheckFromMs = 50;
constexpr int kBusyQuietLimitMs = 5000;
// After the child has ended, what it left in the terminal is read until the
// terminal closes or stays quiet this long, but no longer than the limit
// (a process it left behind may keep writing).
constexpr int kDrainQuietMs = 50;
constexpr int kDrainLimitMs = 1000;
constexpr size_t kReadSize = 64 * 1024;
constexpr size_t kPrinterReadSize = 4096;

int64_t nowMs() {
  return int64_t(host::monotonicMs());
}

class ExecLoop {
 public:
  ExecLoop(Pc& pc, PtyChild& child, PrinterFifo& printer)
      : pc_(pc), child_(child), printer_(printer), console_(pc), buffer_(kReadSize) {
    console_.setReplySink([this](std::string_view answer) {
      child_.send(answer);
      lastActivity_ = nowMs();
    });
  }

  // Runs until the child has ended and its last output is on the screen.
  int run() {
    lastActivity_ = lastOutput_ = nowMs();
    while (!child_.ended()) pass();
    drain();
    return child_.exitStatus();
  }

 private:
  void pass() {
    ChildInput& input = pc_.childInput();
    pc_.tick();
    checkTermination();
    if (child_.reap()) return;

    int64_t now = nowMs();
    int quiet = int(std::min<int64_t>(now - lastActivity_, 1 << 30));
    int timeout = now - lastOutput_ < kFramePaceForMs ? kFrameMs : kIdleMs;
    int bound = input.childQuiet(pc_, quietForInput(now, quiet));
    if (bound >= 0) timeout = std::min(timeout, bound);
    if (sendKeys()) quiet = 0;
    // Whatever the last output changed reaches the terminal before the wait.
    int frame = pc_.display().idle(pc_, false);
    if (frame >= 0) timeout = std::min(timeout, frame);
    if (pc_.keyInput().keysExhausted()) {
      if (quiet >= kExhaustedQuietMs) {
        child_.kill();
        throw MachineStop{MachineStop::Reason::keysExhausted};
      }
      timeout = std::min(timeout, kExhaustedQuietMs - quiet);
    }

    host::WatchedFd fds[4];
    size_t count = 0;
    int masterAt = -1, printerAt = -1, inputAt = -1;
    if (masterOpen_) {
      masterAt = int(count);
      fds[count++] = {.fd = child_.master(), .forWriting = child_.inputPending()};
    }
    if (printer_.valid()) {
      printerAt = int(count);
      fds[count++] = {.fd = printer_.fd()};
    }
    if (input.inputFd() >= 0) {
      inputAt = int(count);
      fds[count++] = {.fd = input.inputFd()};
    }
    fds[count++] = {.fd = signals::wakeFd()};
    if (!host::waitForEvents(std::span(fds, count), timeout)) return;

    if (fds[count - 1].any()) signals::drain();
    if (masterAt >= 0) {
      const host::WatchedFd& master = fds[masterAt];
      if (master.writable) child_.flushInput();
      if (master.readable || master.closed) readChild();
    }
    if (printerAt >= 0 && fds[printerAt].readable) print();
    if (inputAt >= 0 && fds[inputAt].any()) input.inputReady(pc_);
  }

  // How long the child has been quiet as far as typing keys is concerned: a
  // child that is still running (a busy host may keep it from the processor)
  // or waits for its disk has said nothing, but has not come to wait for
  // input either. A child busy for longer than kBusyQuietLimitMs counts as
  // quiet all the same, so that a process left spinning cannot hold the keys
  // back for ever.
  int quietForInput(int64_t now, int quiet) {
    if (quiet < kBusyCheckFromMs || quiet >= kBusyQuietLimitMs) return quiet;
    if (child_.foregroundBusy()) lastBusy_ = now;
    return int(std::min<int64_t>(quiet, now - lastBusy_));
  }

  void checkTermination() {
    if (int sig = signals::takeTermination()) {
      child_.kill();
      throw MachineStop{MachineStop::Reason::signal, sig};
    }
  }

  // Moves the keys in the BIOS ring to the child's input. True when any went.
  bool sendKeys() {
    bool sent = false;
    while (auto key = pc_.bios().popKey()) {
      std::string bytes = encodeKey(*key);
      if (bytes.empty() || !masterOpen_) continue;
      child_.send(bytes);
      sent = true;
    }
    if (sent) lastActivity_ = nowMs();
    return sent;
  }

  // Returns false when nothing was there.
  bool readChild() {
    size_t got = 0;
    switch (child_.readOutput(buffer_.data(), buffer_.size(), got)) {
      case PtyChild::ReadResult::data:
        lastActivity_ = lastOutput_ = nowMs();
        console_.write(std::string_view(buffer_.data(), got));
        return true;
      case PtyChild::ReadResult::nothing:
        return false;
      case PtyChild::ReadResult::hungUp:
        masterOpen_ = false;
        return false;
    }
    return false;
  }

  // Sends what waits in the printer FIFO through BIOS printer function 00h.
  void print() {
    char bytes[kPrinterReadSize];
    int64_t n = printer_.read(bytes, sizeof bytes);
    for (int64_t i = 0; i < n; ++i) {
      Regs r;
      r.ax = uint8_t(bytes[i]);  // AH = 00h: print the character in AL
      r.dx = 0;
      pc_.interrupt(0x17, r);
    }
  }

  void drain() {
    int64_t limit = nowMs() + kDrainLimitMs;
    while (masterOpen_) {
      pc_.tick();
      checkTermination();
      int64_t left = limit - nowMs();
      if (left <= 0) break;
      host::WatchedFd fd{.fd = child_.master()};
      if (!host::waitForEvent(fd, int(std::min<int64_t>(left, kDrainQuietMs)))) break;
      if (!readChild() && masterOpen_) break;
    }
    if (printer_.valid()) {
      host::WatchedFd fd{.fd = printer_.fd()};
      while (nowMs() < limit && host::waitForEvent(fd, 0) && fd.readable) print();
    }
    pc_.tick();
  }

  Pc& pc_;
  PtyChild& child_;
  PrinterFifo& printer_;
  Console console_;
  std::vector<char> buffer_;
  bool masterOpen_ = true;
  int64_t lastActivity_ = 0;  // last output from the child or input to it
  int64_t lastOutput_ = 0;
  int64_t lastBusy_ = 0;  // last time the child was seen running
};

}  // namespace

PrinterFifo& printerFifoOf(const Pc& pc) {
  struct Slot {
    std::string memoryPath;
    std::unique_ptr<PrinterFifo> fifo;
  };
  static std::map<const Pc*, Slot> fifos;
  // A PC's memory file goes when the PC does: its FIFO goes with it.
  for (auto it = fifos.begin(); it != fifos.end();)
    it = !host::fileInfo(it->second.memoryPath) ? fifos.erase(it) : std::next(it);
  Slot& slot = fifos[&pc];
  if (!slot.fifo || slot.memoryPath != pc.memory().path()) {
    slot.fifo = std::make_unique<PrinterFifo>();
    slot.memoryPath = pc.memory().path();
  }
  return *slot.fifo;
}

int runChild(Pc& pc, const ChildSpec& request) {
  signals::install();
  PrinterFifo& printer = printerFifoOf(pc);
  ChildLinks links{pc.memory().path(), request.psp, printer.valid() ? printer.path() : "",
                   consoleTerminfoDirectory()};
  auto child = PtyChild::start(request.argv, request.workingDirectory, childEnvironment(links));
  if (!child) return -1;
  try {
    ExecLoop loop(pc, *child, printer);
    return loop.run();
  } catch (const ProcessEnd& end) {
    // A handler in int 10h or 17h ended a process: this child, or one further up.
    child->kill();
    if (end.psp == request.psp) return end.code;
    throw;
  }
  // A MachineStop or anything else kills the child as ~PtyChild unwinds.
}

}  // namespace pc
