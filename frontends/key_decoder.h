// Terminal input bytes -> PC key words (scan code high, character low).
// Understands the sequences that xterm, tmux, screen, rxvt and the Linux
// console send. Pure: the caller owns the clock and calls flush() when no
// further byte has come for escapeTimeoutMs, which tells a lone Esc from the
// start of a sequence. Inside a bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~)
// a line feed, a carriage return and the pair of them each end a line: Enter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

class KeyDecoder {
 public:
  static constexpr int escapeTimeoutMs = 40;

  // `utf8`: input is UTF-8; otherwise bytes from 80h up are Latin-1.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Decodes what it can; complete keys are appended to `keys`. Bytes that may
  // begin a longer sequence are held until more come or flush() is called.
  void feed(std::string_view bytes, std::vector<uint16_t>& keys);
  // No more bytes came in time: a held Esc is a key of its own, an
  // unfinished sequence is dropped.
  void flush(std::vector<uint16_t>& keys);
  // Bytes are held that wait for more input or a flush().
  bool pending() const { return !held_.empty(); }
  // How many characters without a code page 437 form came since the last
  // call; they make no key, and the front end beeps for them.
  int takeUnmappable() { return std::exchange(unmappable_, 0); }
  // Between the paste markers.
  bool inPaste() const { return inPaste_; }

 private:
  void decode(bool atEnd, std::vector<uint16_t>& keys);
  bool skipOverlongSequence(std::string_view& in);
  // A paste marker or a line end inside a paste at the start of `in`: how many
  // bytes it takes (0: neither), with Enter appended for a line end.
  size_t takePasteControl(std::string_view in, std::vector<uint16_t>& keys);

  bool utf8_;
  std::string held_;
  // An escape sequence grew too long to hold: the rest of it is being dropped.
  bool skipping_ = false;
  bool skippingDigits_ = false;  // and all of it so far are digits after "ESC ["
  int unmappable_ = 0;
  bool inPaste_ = false;
  bool afterPastedCr_ = false;  // the line feed of a pasted CR LF ends no second line
};

}  // namespace pc
