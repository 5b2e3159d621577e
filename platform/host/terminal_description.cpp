#include "platform/host/terminal_description.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pc {

std::string consoleTerminfoDirectory() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path directory = executable.parent_path() / "terminfo";
  if (directory.string().find(':') != std::string::npos) return {};
  const std::string name(kConsoleTerminalName);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", unsigned(static_cast<unsigned char>(name[0])));
  for (const fs::path& entry : {directory / name.substr(0, 1) / name, directory / hex / name})
    if (fs::is_regular_file(entry, error)) return directory.string();
  return {};
}

}  // namespace pc
