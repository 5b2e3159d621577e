/*
 * Looks for the compiled description in the terminfo directory beside the executable.
 */
#include "platform/host/terminal_description.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/host/installed_path.h"

namespace pc {

std::string consoleTerminfoDirectory() {
  namespace fs = std::filesystem;
  const fs::path here = installedDirectory();
  if (here.empty()) return {};
  const fs::path directory = here / "terminfo";
  if (directory.string().find(':') != std::string::npos) return {};
  const std::string name(kConsoleTerminalName);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", unsigned(static_cast<unsigned char>(name[0])));
  std::error_code error;
  // The name begins with `p`, code 70 in hexadecimal, so the places tried are
  // terminfo/p/pc-console and terminfo/70/pc-console. Passing `error` makes a failed lookup count
  // as false instead of throwing.
  for (const fs::path& entry : {directory / name.substr(0, 1) / name, directory / hex / name})
    if (fs::is_regular_file(entry, error)) return directory.string();
  return {};
}

}  // namespace pc
