#include "platform/host/installed_path.h"

#include <filesystem>
#include <system_error>

#include "platform/host/drive_map.h"

namespace pc {

std::filesystem::path installedDirectory() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

std::string installedDosPath(const DriveMap& drives, std::string_view fileName) {
  const std::filesystem::path here = installedDirectory();
  if (here.empty()) return {};
  std::optional<std::string> directory = drives.dosNameOfHostPath(here);
  if (!directory || directory->starts_with(".")) return {};
  if (directory->back() != '\\') *directory += '\\';
  return *directory + std::string(fileName);
}

}  // namespace pc
