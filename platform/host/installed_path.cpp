#include "platform/host/installed_path.h"

#include <filesystem>
#include <system_error>

#include "platform/host/drive_map.h"

namespace pc {

std::string installedDosPath(const DriveMap& drives, std::string_view fileName) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  std::optional<std::string> directory = drives.dosNameOfHostPath(executable.parent_path());
  if (!directory || directory->starts_with(".")) return {};
  if (directory->back() != '\\') *directory += '\\';
  return *directory + std::string(fileName);
}

}  // namespace pc
