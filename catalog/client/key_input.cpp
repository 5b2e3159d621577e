/*
 * Reads terminal bytes from one descriptor and serves two callers: one wants key words, the other
 * waits for a cursor position report in the same stream. fill() appends to bytes_; the report wait
 * cuts its report out and leaves the rest, which readKey() later decodes into keys_. readKey()
 * does not look for reports, so an answer that was asked for must be waited for before the next
 * key is read. Once ended_ is set, nothing more is read.
 */
#include "catalog/client/key_input.h"

#include <chrono>
#include <vector>

#include "platform/host/event_wait.h"
#include "platform/host/tty.h"

namespace catalog::client {

namespace {

// Where a position report starts in `bytes`, npos when none is complete.
// `partial` is set when the bytes end in what may become one.
size_t findReport(const std::string& bytes, size_t& length, bool& partial) {
  partial = false;
  // Tries each Esc in turn. In "a", Esc, "[24;80R", "b" the report starts at 1 and is 8 bytes
  // long. An arrow key's Esc "[A" fails the test for "R", and the search goes on.
  for (size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at + 1)) {
    size_t i = at + 1;
    if (i == bytes.size()) {
      partial = true;
      return std::string::npos;
    }
    if (bytes[i] != '[') continue;
    ++i;
    int part = 0, digits = 0;
    for (; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c >= '0' && c <= '9') {
        ++digits;
      } else if (c == ';' && part == 0 && digits > 0) {
        part = 1;
        digits = 0;
      } else {
        break;
      }
    }
    if (i == bytes.size()) {
      partial = true;
      return std::string::npos;
    }
    if (bytes[i] == 'R' && part == 1 && digits > 0) {
      length = i + 1 - at;
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

bool KeyInput::fill(int timeoutMs) {
  if (ended_) return false;
  pc::host::WatchedFd watched{.fd = fd_};
  if (!pc::host::waitForEvent(watched, timeoutMs)) return false;
  char buffer[512];
  long n = pc::tty::readSome(fd_, buffer, sizeof buffer);
  // No bytes alone is not the end; the descriptor must also be reported closed.
  if (n < 0 || (n == 0 && watched.closed)) {
    ended_ = true;
    return false;
  }
  bytes_.append(buffer, size_t(n));
  return true;
}

bool KeyInput::takePositionReport() {
  size_t length = 0;
  bool partial = false;
  size_t at = findReport(bytes_, length, partial);
  if (at == std::string::npos) return false;
  bytes_.erase(at, length);
  return true;
}

void KeyInput::decodeBytes(bool all) {
  std::vector<uint16_t> decoded;
  decoder_.feed(bytes_, decoded);
  bytes_.clear();
  if (all) decoder_.flush(decoded);
  keys_.insert(keys_.end(), decoded.begin(), decoded.end());
}

bool KeyInput::waitForPositionReport(int timeoutMs) {
  using clock = std::chrono::steady_clock;
  // A fixed deadline, so keys arriving meanwhile cannot stretch the wait.
  auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (takePositionReport()) return true;
    int left = -1;
    if (timeoutMs >= 0) {
      auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
      if (rest.count() <= 0) return false;
      left = int(rest.count());
    }
    if (!fill(left) && ended_) return false;
  }
}

uint16_t KeyInput::readKey() {
  for (;;) {
    // Keys already decoded go first, then bytes left by a report wait, then a new read, which
    // keeps the typing order.
    if (!keys_.empty()) {
      uint16_t key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (!bytes_.empty()) {
      decodeBytes(false);
      continue;
    }
    if (decoder_.pending()) {
      // A lone Esc is told from the start of a sequence by a short wait.
      if (!fill(pc::KeyDecoder::escapeTimeoutMs)) {
        decodeBytes(true);
        // Keys the flush produced are still handed out before the 0 that tells of the end.
        if (ended_ && keys_.empty()) return 0;
      }
      continue;
    }
    if (!fill(-1) && ended_) return 0;
  }
}

}  // namespace catalog::client
