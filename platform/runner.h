// Starting a program on the PC from a host main(): front end from the
// settings, the PC, the program's prefix, environment and command tail, its
// run, its exit code or its stay-resident request (after which COMMAND.COM
// runs in the foreground until it ends), the terminal restored, the dump.
#pragma once
#include <string>

#include "platform/dos.h"

namespace pc {

// Returns the process exit code for the host. `programPath` is the DOS name the
// program has in its environment block (for example "C:\\QUILLO.EXE"). The
// command tail is the host arguments joined with blanks.
int runProgram(int argc, char** argv, const std::string& programPath, const ProgramMain& main);

}  // namespace pc
