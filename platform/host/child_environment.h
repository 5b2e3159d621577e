// The environment a child process of the PC starts with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct ChildLinks {
  std::string memoryPath;   // PCHOST_MEMORY
  uint16_t psp = 0;         // PCHOST_SEGMENT, 4 uppercase hexadecimal digits
  std::string printerPath;  // PCHOST_PRN; empty: not set
};

// The host environment (NAME=value strings) with the PC's links added and
// TERM=ansi. A PC program started as a child runs headless: PCHOST_DISPLAY is
// "headless", and the key script and dump settings (PCHOST_KEYS,
// PCHOST_KEYS_FILE, PCHOST_DUMP) are not passed on, so it neither takes over
// the pseudo-terminal nor types the parent's keys or writes the parent's dump;
// a command line can still set them for the program it starts. LINES and
// COLUMNS are dropped so that programs take the 80 x 25 window size.
std::vector<std::string> childEnvironment(const char* const* hostEnvironment,
                                          const ChildLinks& links);

}  // namespace pc
