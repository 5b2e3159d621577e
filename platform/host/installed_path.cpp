/*
 * Reads the link /proc/self/exe to find the running executable and drops the file name from it.
 */
#include "platform/host/installed_path.h"

#include <filesystem>
#include <system_error>

namespace pc {

std::filesystem::path installedDirectory() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace pc
