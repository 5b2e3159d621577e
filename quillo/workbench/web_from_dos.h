// "/W[=DIR]" from the DOS command line: the main file is compiled as "/D"
// compiles it (the same screen, messages and exit codes) unless it is a help
// file (".HLP"), which is taken as it is; then the help file is written as a
// web site into DIR (by default a folder named after the help file, beside
// it). A help file that cannot be read, or that the reader finds damaged,
// is reported as "FILE: MESSAGE" for the host and nothing is written; so is
// a site that cannot be written. Exit code 0 when the site was written.
#pragma once
#include <cstdint>

#include "quillo/workbench/command_line.h"

namespace quillo {

int WebFromDos(const StartupOptions& options, uint8_t startAttribute);

}  // namespace quillo
