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
  // The terminfo directory holding the console's description; empty: there
  // is none, and children get TERM=ansi.
  std::string terminfoDirectory;
};

// The host environment (NAME=value strings) with the PC's links added and the
// PC's console as the terminal: TERM=pc-console with its terminfo directory
// first in TERMINFO_DIRS (an empty element after it keeps the system's own
// directories), or without a directory TERM=ansi and NCURSES_NO_UTF8_ACS=1,
// so that curses draws lines with Unicode characters, which the console
// decodes, in a UTF-8 locale. The host's NCURSES_NO_UTF8_ACS, which was meant
// for the host's terminal, is not passed on. A PC program started as a child runs headless:
// PCHOST_DISPLAY is "headless", and the key script and dump settings (PCHOST_KEYS,
// PCHOST_KEYS_FILE, PCHOST_DUMP) are not passed on, so it neither takes over
// the pseudo-terminal nor types the parent's keys or writes the parent's dump;
// a command line can still set them for the program it starts. LINES and
// COLUMNS are dropped so that programs take the 80 x 25 window size.
std::vector<std::string> childEnvironment(const char* const* hostEnvironment,
                                          const ChildLinks& links);
// The same for this process's own environment.
std::vector<std::string> childEnvironment(const ChildLinks& links);

}  // namespace pc
