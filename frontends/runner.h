// Starting a program on the PC from a host main(): front end from the
// settings, the PC, the program's prefix, environment and command tail, its
// run, its exit code or its stay-resident request (after which COMMAND.COM
// runs in the foreground until it ends), the terminal restored, the dump.
#pragma once
#include <string>

#include "platform/dos.h"

namespace pc {

// How the host command line reaches a program.
struct CommandLineOptions {
  // The program reads a line longer than its prefix's tail from CMDLINE (the
  // length byte then says 127). A program that does not is refused such a
  // line (status 2, the reason on standard error) rather than given it cut.
  bool readsCmdline = false;
  // Each argument that names an existing host file or directory on drive C:
  // is passed as that entry's DOS name. Off for a program whose arguments are
  // host command text (the loader's child command).
  bool dosNamesForHostFiles = true;
};

// Returns the process exit code for the host. `programPath` is the DOS name the
// program has in its environment block (for example "C:\\QUILLO.EXE"). The
// command tail is the host arguments joined with blanks. A working directory
// too deep for DOS under a chosen drive C: is refused as a long line is.
int runProgram(int argc, char** argv, const std::string& programPath, const ProgramMain& main,
               CommandLineOptions commandLine = {});

}  // namespace pc
