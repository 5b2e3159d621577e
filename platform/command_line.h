// The command line a program was started with, as a DOS program reads it:
// the tail in its prefix (a length byte at 80h, the text from 81h), or, when
// the length byte is 127, the whole line from the CMDLINE environment
// variable, which holds the program's name and everything after it. That is
// how a shell passes a line longer than the 126 characters a tail holds.
// Heap-free, for the loader's core as well.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/memory.h"

namespace pc {

inline constexpr uint8_t kLongTailMark = 127;  // length byte: see CMDLINE

enum class CommandLineRead {
  ok,
  tooLong,  // longer than the buffer
  missing,  // marked long, but no CMDLINE that goes with this tail
};

struct CommandLineText {
  CommandLineRead status = CommandLineRead::ok;
  size_t length = 0;  // characters put in the buffer
  size_t full = 0;    // characters of the whole line
};

// The text after the program's name, into `out`.
CommandLineText readCommandLine(const Memory& memory, uint16_t psp, std::span<char> out);

}  // namespace pc
