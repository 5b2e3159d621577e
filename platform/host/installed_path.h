// Where the running program is installed, as a DOS name on drive C:.
#pragma once
#include <string>
#include <string_view>

namespace pc {

class DriveMap;

// `fileName` (a DOS file name such as "QUILLO.EXE") in the DOS directory of
// the host executable that runs, when that lies on drive C:; empty otherwise.
std::string installedDosPath(const DriveMap& drives, std::string_view fileName);

}  // namespace pc
