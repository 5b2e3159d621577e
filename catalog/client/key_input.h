// Standard input as the PC's children get it: the terminal bytes of the keys
// typed on the PC, and the answers to cursor position requests. Keys are
// decoded with the platform's key decoder; a position report is taken out of
// the stream wherever it arrives, so no key typed around it is lost.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "frontends/key_decoder.h"

namespace catalog::client {

class KeyInput {
 public:
  explicit KeyInput(int fd) : fd_(fd) {}

  // The next key, waiting for it; 0 once the input has ended.
  uint16_t readKey();
  // Waits for a cursor position report (ESC [ row ; column R); false when
  // the input ended or `timeoutMs` passed first (-1: no limit).
  bool waitForPositionReport(int timeoutMs);
  bool ended() const { return ended_; }

 private:
  // Reads what comes within `timeoutMs` into bytes_; false on a timeout.
  bool fill(int timeoutMs);
  // Takes a complete position report out of bytes_; true if there was one.
  bool takePositionReport();
  // Hands the bytes that cannot be part of a report to the decoder.
  void decodeBytes(bool all);

  int fd_;
  bool ended_ = false;
  std::string bytes_;
  std::deque<uint16_t> keys_;
  pc::KeyDecoder decoder_;
};

}  // namespace catalog::client
