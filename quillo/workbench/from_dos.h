// Compiling from the DOS command line ("/D" and "/DR"): the main file is
// compiled as the Run item compiles it, with the screen saved before and
// restored at the end.
//
// The exit code tells scripts and makefiles how it went: 0 after a successful
// compilation, 1 after a failed one. After a failure the error is left for the
// host's standard error in the form compilers use, FILE:LINE: MESSAGE, followed
// by FILE:LINE: included from here for each include file on the way (innermost
// first), FILE being the host's name of the file.
//
// The compiler's error box waits for Esc; when no key will ever come (a key
// script used up) it is answered at once (UnattendedKeyboard), so an
// unattended run still ends with its exit code.
//
// "/DR" compiles the same way and, after a successful compilation, shows the
// new help file in the viewer (a visit of the compiled file) on a screen whose
// rows 1-24 are cleared; the program ends when the viewer is left. Unattended,
// the viewer too is left with Esc once no key will come.
#pragma once
#include <cstdint>

#include "quillo/workbench/command_line.h"

namespace quillo {

int CompileFromDos(const StartupOptions& options, uint8_t startAttribute);

}  // namespace quillo
