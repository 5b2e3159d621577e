// The commands COMMAND.COM answers itself instead of starting a program: VER,
// CD and CHDIR, a drive letter, CLS and EXIT. They act on the PC's DOS, so a
// directory changed here is where the next command runs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillo {

// Carries out `commandLine` when it is one of COMMAND.COM's own commands and
// returns true; `result` is then 0, or 1 when the command failed (with DOS's
// message on the screen). False, and nothing done, for any other command.
bool RunInternalCommand(std::string_view commandLine, uint8_t& result);

// "C:\WORK": a drive (0 = A) and its current directory; nothing when DOS
// does not know the drive.
std::optional<std::string> DriveDirectoryText(uint8_t drive);

// The line VER writes: "DOS Version " and DOS's version number ("5.00").
std::string DosVersionLine();

}  // namespace quillo
