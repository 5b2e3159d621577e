// DOS standard output: bytes decoded as UTF-8 (a byte outside valid UTF-8
// stands for the code page 437 character of its value), escape sequences of
// the ANSI.SYS set and of TERM=ansi turned into BIOS video calls, and every
// other character sent on its own through BIOS teletype output (int 10h, 0Eh),
// so that a hook in int 10h sees each one.
//
// Before a character goes out, the cell under the cursor takes the current
// SGR attribute (teletype keeps a cell's attribute), so the character lands in
// its colour; a line feed on the bottom row does the same, so the new line is
// blanked in it. The cursor is read from the data area every time: a
// character that a hook swallows moves nothing. CR, LF, BS and BEL act through
// teletype, TAB writes blanks up to the next multiple of 8 and NUL is dropped;
// the other control bytes show their glyphs. The glyphs of BEL, BS, LF and CR
// arriving as UTF-8 are written with function 09h and the cursor moved on with
// 02h. While autowrap is off, a character at the last column is written with
// 09h and the cursor stays there.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pc {

class Pc;

class Console {
 public:
  explicit Console(Pc& pc);
  ~Console();

  // Feeds output bytes; a sequence split across calls is kept until it completes.
  void write(std::string_view bytes);
  // Where answers go (the device status report "ESC [ row ; col R"). Without a
  // sink they are dropped.
  void setReplySink(std::function<void(std::string_view)> sink);

 private:
  struct State;
  Pc& pc_;
  std::unique_ptr<State> state_;
};

}  // namespace pc
