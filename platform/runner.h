// Starting a program on the PC from a host main(): front end from the
// settings, the PC, the program's prefix, environment and command tail, its
// run, its exit code or its stay-resident request (after which COMMAND.COM
// runs in the foreground until it ends), the terminal restored, the dump.
#pragma once
#include <string>

#include "platform/dos.h"

namespace pc {

// Whether a program reads a command line longer than its prefix's tail from
// CMDLINE (the length byte then says 127). One that does not is refused such
// a line (status 2, the reason on standard error) rather than given it cut.
enum class LongCommandLine { refused, fromCmdline };

// Returns the process exit code for the host. `programPath` is the DOS name the
// program has in its environment block (for example "C:\\QUILLO.EXE"). The
// command tail is the host arguments joined with blanks, each that names an
// existing host file on drive C: as that file's DOS name. A working directory
// too deep for DOS under a chosen drive C: is refused the same way.
int runProgram(int argc, char** argv, const std::string& programPath, const ProgramMain& main,
               LongCommandLine longLines = LongCommandLine::refused);

}  // namespace pc
