// Outside the PC: the loader (mirtax, next to this program) in child mode,
// started in the libraries' directory with this program as its child.
#pragma once
#include <string>

namespace catalog {

// The variable that hands the table's absolute host path to the child.
inline constexpr const char* kTableVariable = "CATALOG_TABLE";
// And the directory it was started in, where file names typed in are found.
inline constexpr const char* kDirectoryVariable = "CATALOG_DIRECTORY";

// Replaces this process with the loader; returns only when that failed, with
// the message to show.
std::string launchUnderLoader(const std::string& table);

}  // namespace catalog
