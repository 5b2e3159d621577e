/*
 * Switches a terminal to raw mode and back, and writes to descriptors without getting stuck.
 * takeOver() records the old settings, the output flags and both sequences in `saved`; giveBack()
 * and takeBack() work from that record, as they may run inside a signal handler. `active` tells
 * which state the terminal is in, so a giveBack() followed by the exit hook restores it once. The
 * read and write helpers take their descriptor as an argument and leave the record alone.
 */
#include "platform/host/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

namespace pc::tty {

namespace {

// Everything giveBack() needs, kept where a signal handler can reach it.
struct Saved {
  int inFd = -1;
  int outFd = -1;
  int outFlags = -1;
  bool haveSettings = false;
  termios settings{};
  // Stays false when `inFd` gave no settings; takeBack() then writes its sequence and changes no
  // mode.
  bool haveRaw = false;
  termios raw{};
  // A fixed array, because a signal handler must not allocate memory.
  char sequence[256] = {};
  size_t sequenceLength = 0;
  char takeSequence[256] = {};
  size_t takeSequenceLength = 0;
};

Saved saved;
volatile sig_atomic_t active = 0;
bool hooksInstalled = false;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
struct sigaction previousActions[std::size(kFatalSignals)];

long long monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Async-signal-safe: write, poll and fcntl only. A terminal that takes
// nothing for half a second gets no more.
void writeSequence(const char* p, size_t left) {
  int fd = saved.outFd;
  if (fd < 0 || left == 0) return;
  int waits = 0;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n > 0) {
      p += n;
      left -= size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Ten polls of at most 50 ms make up the half second. Progress does not reset the count, so it
    // bounds the waiting for the whole sequence.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waits++ < 10) {
      pollfd pfd{fd, POLLOUT, 0};
      poll(&pfd, 1, 50);
      continue;
    }
    return;
  }
}

void onFatalSignal(int sig) {
  giveBack();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &previousActions[i], nullptr);
  // Delivered when this handler returns, to whoever handled it before (or
  // the default action).
  raise(sig);
}

void giveBackAtExit() {
  giveBack();
}

void installHooks() {
  // A second round would store onFatalSignal as its own previous action, and its raise() would
  // then lead back to it without end.
  if (hooksInstalled) return;
  hooksInstalled = true;
  std::atexit(giveBackAtExit);
  struct sigaction sa {};
  sa.sa_handler = onFatalSignal;
  sigemptyset(&sa.sa_mask);
  // Uses the alternate signal stack if one is set up; after a stack overflow the normal stack has
  // no room for a handler.
  sa.sa_flags = SA_ONSTACK;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &sa, &previousActions[i]);
}

}  // namespace

std::optional<Size> windowSize(int fd) {
  winsize ws{};
  // A terminal that reports zero rows or columns does not know its size, which counts as no
  // answer.
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
  return Size{ws.ws_row, ws.ws_col};
}

bool takeOver(int inFd, int outFd, std::string_view restoreSequence,
              std::string_view takeSequence) {
  // Otherwise the raw settings now in force would be recorded as the ones to restore.
  if (active) giveBack();
  saved.inFd = inFd;
  saved.outFd = outFd;
  saved.outFlags = fcntl(outFd, F_GETFL);
  saved.sequenceLength = std::min(restoreSequence.size(), sizeof saved.sequence - 1);
  std::copy_n(restoreSequence.begin(), saved.sequenceLength, saved.sequence);
  saved.takeSequenceLength = std::min(takeSequence.size(), sizeof saved.takeSequence - 1);
  // An empty view may hold no pointer at all, which memcpy must not get.
  std::copy_n(takeSequence.begin(), saved.takeSequenceLength, saved.takeSequence);
  saved.haveSettings = tcgetattr(inFd, &saved.settings) == 0;
  saved.haveRaw = false;
  installHooks();
  // Set before the mode changes, so that a fatal signal from here on finds giveBack() ready. It is
  // set without terminal settings too, since the restore sequence must still go out.
  active = 1;
  if (!saved.haveSettings) return false;
  termios raw = saved.settings;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
  // A blocking read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved.raw = raw;
  saved.haveRaw = true;
  return tcsetattr(inFd, TCSANOW, &raw) == 0;
}

void takeBack() {
  // `outFd` is still -1 when takeOver() has never run, and then there is nothing to take back.
  if (active || saved.outFd < 0) return;
  active = 1;
  if (saved.haveRaw) tcsetattr(saved.inFd, TCSANOW, &saved.raw);
  int fd = saved.outFd;
  if (saved.outFlags >= 0) fcntl(fd, F_SETFL, saved.outFlags | O_NONBLOCK);
  writeSequence(saved.takeSequence, saved.takeSequenceLength);
  if (saved.outFlags >= 0) fcntl(fd, F_SETFL, saved.outFlags);
}

void giveBack() {
  if (!active) return;
  // Cleared first, so that a fatal signal during the steps below does not start the restore again.
  active = 0;
  int fd = saved.outFd;
  // Written without blocking (the program may have died inside a write that
  // had the descriptor non-blocking), then the descriptor's flags restored.
  if (fd >= 0 && saved.outFlags >= 0) fcntl(fd, F_SETFL, saved.outFlags | O_NONBLOCK);
  writeSequence(saved.sequence, saved.sequenceLength);
  if (fd >= 0 && saved.outFlags >= 0) fcntl(fd, F_SETFL, saved.outFlags);
  if (saved.haveSettings) tcsetattr(saved.inFd, TCSANOW, &saved.settings);
}

bool takenOver() {
  return active;
}

long readSome(int fd, char* buffer, size_t n) {
  ssize_t got = read(fd, buffer, n);
  if (got > 0) return long(got);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  // End of file (a count of 0 from read) lands here as well, because 0 from this function means
  // that nothing is there yet.
  return -1;
}

long writeSome(int fd, std::string_view data) {
  if (data.empty()) return 0;
  int flags = fcntl(fd, F_GETFL);
  // The flag belongs to the open file, which other descriptors and processes may share, so it is
  // changed only if needed and put back before returning.
  bool blocking = flags >= 0 && !(flags & O_NONBLOCK);
  if (blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  size_t done = 0;
  bool failed = false;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) failed = true;
    break;
  }
  if (blocking) fcntl(fd, F_SETFL, flags);
  // If 40 of 100 bytes go out and the descriptor is then full, the result is 40. It is also 40
  // when an error follows them, which leaves a lasting failure for the next call to report; an
  // error before the first byte gives -1.
  return failed && done == 0 ? -1 : long(done);
}

bool writeAll(int fd, std::string_view data, int timeoutMs) {
  // One deadline covers the whole text, so partial progress does not extend it, and the monotonic
  // clock keeps changes of the system time out of it. With a timeout of 0 a single attempt is
  // made.
  long long deadline = monotonicMs() + timeoutMs;
  while (!data.empty()) {
    long n = writeSome(fd, data);
    if (n < 0) return false;
    data.remove_prefix(size_t(n));
    if (data.empty()) break;
    long long left = deadline - monotonicMs();
    if (left <= 0) return false;
    pollfd pfd{fd, POLLOUT, 0};
    // The result is not needed: after a timeout, a signal or an error the next writeSome() and the
    // deadline decide.
    poll(&pfd, 1, int(left));
  }
  return true;
}

}  // namespace pc::tty
