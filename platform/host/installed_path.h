// Where the running program is installed, as a DOS name on drive C:.
#pragma once
#include <string>
#include <string_view>

namespace pc {

// `fileName` (a DOS file name such as "QUILLO.EXE") in the DOS directory of
// the host executable that runs, when that lies below the host directory of
// drive C:; empty otherwise.
std::string installedDosPath(const std::string& driveCRoot, std::string_view fileName);

}  // namespace pc
