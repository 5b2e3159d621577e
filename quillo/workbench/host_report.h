// A failed compilation told the way compilers tell it, for the host's
// standard error: "FILE:LINE: MESSAGE", then "FILE:LINE: included from here"
// for each "!INCLUDE" on the way, innermost first. An error that belongs to
// no line is "quillo: MESSAGE". The message is on one line: a line break in
// it, with the blanks around it, becomes one blank.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quillo/compiler/compile_driver.h"

namespace quillo {

// The name the host knows a DOS file by.
using HostName = std::function<std::string(std::string_view dosName)>;

std::vector<std::string> CompileErrorLines(const CompileDiagnostic& diagnostic,
                                           const HostName& hostName);
// "FILE:LINE: warning: MESSAGE" for each warning of the compilation.
std::vector<std::string> CompileWarningLines(const CompileDiagnostic& diagnostic,
                                             const HostName& hostName);

// The host path that drive C: maps a DOS name onto; the DOS name itself when
// it maps onto nothing.
std::string HostNameOf(std::string_view dosName);

}  // namespace quillo
