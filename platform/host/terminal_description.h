// The terminal description of the PC's console (platform/host/pc-console.ti),
// compiled by the build into a terminfo directory next to the programs.
#pragma once
#include <string>
#include <string_view>

namespace pc {

// The name children find it under (TERM).
inline constexpr std::string_view kConsoleTerminalName = "pc-console";

// The terminfo directory "terminfo" next to the running program when it holds
// the compiled description (in either of the layouts tic writes: a directory
// per first letter or per its hexadecimal code); empty when it does not, or
// when its path holds a colon and so cannot go into TERMINFO_DIRS.
std::string consoleTerminfoDirectory();

}  // namespace pc
