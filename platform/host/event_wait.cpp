/*
 * Wraps poll(): requests are copied into a pollfd array, index for index, and the results are
 * written back into the caller's descriptors.
 */
#include "platform/host/event_wait.h"

#include <poll.h>

#include <vector>

namespace pc::host {

bool waitForEvents(std::span<WatchedFd> fds, int timeoutMs) {
  std::vector<pollfd> polled(fds.size());
  for (size_t i = 0; i < fds.size(); ++i) {
    short events = short((fds[i].forReading ? POLLIN : 0) | (fds[i].forWriting ? POLLOUT : 0));
    polled[i] = {fds[i].fd, events, 0};
  }
  int ready = poll(polled.data(), nfds_t(polled.size()), timeoutMs);
  for (size_t i = 0; i < fds.size(); ++i) {
    // On a timeout or failure every result flag is cleared, so none survives from an earlier wait.
    short got = ready > 0 ? polled[i].revents : 0;
    fds[i].readable = got & POLLIN;
    fds[i].writable = got & POLLOUT;
    fds[i].closed = got & (POLLHUP | POLLERR | POLLNVAL);
  }
  return ready > 0;
}

bool waitForEvent(WatchedFd& fd, int timeoutMs) {
  return waitForEvents(std::span<WatchedFd>(&fd, 1), timeoutMs);
}

}  // namespace pc::host
