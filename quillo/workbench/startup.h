// The workbench's start-up: command line, colours, title window, and either
// compiling from DOS or the interactive workbench.
#pragma once
#include <string_view>

namespace quillo {

// The box shown when the workbench is started without "/D": the editing
// shell and the menu bar are not part of this version.
inline constexpr std::string_view kOnlyCompilingFromDos =
    "Only compiling from DOS is available yet: quillo fn /d";
inline constexpr std::string_view kNoFileName = "No filename specified.";

// The program's main on the PC (setMachine has been called). Returns the exit
// code.
int StartWorkbench();

}  // namespace quillo
