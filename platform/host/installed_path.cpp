#include "platform/host/installed_path.h"

#include <filesystem>
#include <system_error>

#include "platform/text.h"

namespace pc {

std::string installedDosPath(const std::string& driveCRoot, std::string_view fileName) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path root = fs::weakly_canonical(driveCRoot, error);
  if (error) return {};
  const fs::path relative = executable.parent_path().lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return {};
  std::string dos = "C:\\";
  for (const fs::path& part : relative) {
    if (part == ".") continue;
    for (char c : part.string()) dos += upperAscii(c);
    dos += '\\';
  }
  return dos + std::string(fileName);
}

}  // namespace pc
