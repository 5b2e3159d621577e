// Where the running program is installed, as a DOS name on drive C:.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pc {

class DriveMap;

// The host directory of the executable that runs; empty when it cannot be
// told.
std::filesystem::path installedDirectory();

// `fileName` (a DOS file name such as "QUILLO.EXE") in the DOS directory of
// the host executable that runs, when that lies on drive C:; empty otherwise.
std::string installedDosPath(const DriveMap& drives, std::string_view fileName);

}  // namespace pc
