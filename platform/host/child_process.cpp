#include "platform/host/child_process.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/frontend.h"
#include "platform/host/child_environment.h"
#include "platform/host/child_pty.h"
#include "platform/host/key_encoder.h"
#include "platform/host/printer_fifo.h"
#include "platform/host/signals.h"
#include "platform/host/terminal_description.h"
#include "platform/pc.h"

extern char** environ;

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
// After the child has ended, what it left in the terminal is read until the
// terminal closes or stays quiet this long, but no longer than the limit
// (a process it left behind may keep writing).
constexpr int kDrainQuietMs = 50;
constexpr int kDrainLimitMs = 1000;
constexpr size_t kReadSize = 64 * 1024;
constexpr size_t kPrinterReadSize = 4096;

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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
    FrontEnd& fe = pc_.frontEnd();
    fe.tick(pc_);
    checkTermination();
    if (child_.reap()) return;

    int64_t now = nowMs();
    int quiet = int(std::min<int64_t>(now - lastActivity_, 1 << 30));
    int timeout = now - lastOutput_ < kFramePaceForMs ? kFrameMs : kIdleMs;
    int bound = fe.childQuiet(pc_, quiet);
    if (bound >= 0) timeout = std::min(timeout, bound);
    if (sendKeys()) quiet = 0;
    // Whatever the last output changed reaches the terminal before the wait.
    int frame = fe.idle(pc_, false);
    if (frame >= 0) timeout = std::min(timeout, frame);
    if (fe.keysExhausted()) {
      if (quiet >= kExhaustedQuietMs) {
        child_.kill();
        throw MachineStop{MachineStop::Reason::keysExhausted};
      }
      timeout = std::min(timeout, kExhaustedQuietMs - quiet);
    }

    pollfd fds[4];
    nfds_t count = 0;
    int masterAt = -1, printerAt = -1, inputAt = -1;
    if (masterOpen_) {
      masterAt = int(count);
      fds[count++] = {child_.master(), short(POLLIN | (child_.inputPending() ? POLLOUT : 0)), 0};
    }
    if (printer_.valid()) {
      printerAt = int(count);
      fds[count++] = {printer_.fd(), POLLIN, 0};
    }
    if (fe.inputFd() >= 0) {
      inputAt = int(count);
      fds[count++] = {fe.inputFd(), POLLIN, 0};
    }
    fds[count++] = {signals::wakeFd(), POLLIN, 0};
    if (poll(fds, count, timeout) <= 0) return;

    if (fds[count - 1].revents) signals::drain();
    if (masterAt >= 0) {
      short ev = fds[masterAt].revents;
      if (ev & POLLOUT) child_.flushInput();
      if (ev & (POLLIN | POLLHUP | POLLERR)) readChild();
    }
    if (printerAt >= 0 && fds[printerAt].revents & POLLIN) print();
    if (inputAt >= 0 && fds[inputAt].revents) fe.inputReady(pc_);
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
    ssize_t n = read(printer_.fd(), bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) {
      Regs r;
      r.ax = uint8_t(bytes[i]);  // AH = 00h: print the character in AL
      r.dx = 0;
      pc_.interrupt(0x17, r);
    }
  }

  void drain() {
    int64_t limit = nowMs() + kDrainLimitMs;
    while (masterOpen_) {
      pc_.frontEnd().tick(pc_);
      checkTermination();
      int64_t left = limit - nowMs();
      if (left <= 0) break;
      pollfd fd{child_.master(), POLLIN, 0};
      if (poll(&fd, 1, int(std::min<int64_t>(left, kDrainQuietMs))) <= 0) break;
      if (!readChild() && masterOpen_) break;
    }
    if (printer_.valid()) {
      pollfd fd{printer_.fd(), POLLIN, 0};
      while (nowMs() < limit && poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) print();
    }
    pc_.frontEnd().tick(pc_);
  }

  Pc& pc_;
  PtyChild& child_;
  PrinterFifo& printer_;
  Console console_;
  std::vector<char> buffer_;
  bool masterOpen_ = true;
  int64_t lastActivity_ = 0;  // last output from the child or input to it
  int64_t lastOutput_ = 0;
};

}  // namespace

int runChild(Pc& pc, const ChildSpec& request) {
  signals::install();
  PrinterFifo& printer = printerFifoOf(pc);
  ChildLinks links{pc.memory().path(), request.psp, printer.valid() ? printer.path() : "",
                   consoleTerminfoDirectory()};
  auto child =
      PtyChild::start(request.argv, request.workingDirectory, childEnvironment(environ, links));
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
