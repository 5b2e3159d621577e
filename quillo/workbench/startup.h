// The workbench's start-up: command line, colours, title window, and either
// compiling from DOS or the interactive workbench.
#pragma once
#include <string_view>

namespace quillo {

inline constexpr std::string_view kNoFileName = "No filename specified.";

// The program's main on the PC (setMachine has been called). Returns the exit
// code.
int StartWorkbench();

}  // namespace quillo
