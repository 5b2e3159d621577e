// Where the running program is installed on the host.
#pragma once
#include <filesystem>

namespace pc {

// The host directory of the executable that runs; empty when it cannot be
// told.
std::filesystem::path installedDirectory();

}  // namespace pc
