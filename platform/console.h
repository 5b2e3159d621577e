// DOS standard output: bytes decoded as UTF-8 (a byte outside valid UTF-8
// stands for the code page 437 character of its value), escape sequences of
// the ANSI.SYS set and of TERM=ansi turned into BIOS video calls, and every
// other character sent on its own through BIOS teletype output (int 10h, 0Eh),
// so that a hook in int 10h sees each one.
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
