// Waiting on host descriptors: the one blocking call of the
// exec loop, which watches a child's terminal, the printer FIFO, the user's
// input and the signal pipe at once.
#pragma once
#include <span>

namespace pc::host {

struct WatchedFd {
  int fd = -1;
  bool forReading = true;
  bool forWriting = false;
  // What the wait found.
  bool readable = false;
  bool writable = false;
  bool closed = false;  // hung up or failed
  bool any() const { return readable || writable || closed; }
};

// Waits until one of `fds` is ready or `timeoutMs` passes (-1: no limit).
// True when one is ready; false on a timeout or an interruption.
bool waitForEvents(std::span<WatchedFd> fds, int timeoutMs);

// Like waitForEvents for one descriptor.
bool waitForEvent(WatchedFd& fd, int timeoutMs);

}  // namespace pc::host
