#include "catalog/self_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/host/installed_path.h"

extern char** environ;

namespace catalog {

std::string launchUnderLoader(const std::string& table) {
  namespace fs = std::filesystem;
  fs::path directory = pc::installedDirectory();
  if (directory.empty()) return "cannot tell where catalog is installed";
  fs::path mirtax = directory / "mirtax";
  if (access(mirtax.c_str(), X_OK) != 0)
    return "the screen loader " + mirtax.string() + " is not there";
  std::error_code error;
  fs::path absolute = fs::absolute(table, error);
  if (error) return table + ": " + error.message();

  // The table goes to the child in the environment: a path of any length
  // would not fit the child's command line of 66 characters. Drive C: is the
  // libraries' directory, where the child and the loader start.
  // Files the PC's settings name are found where the user started catalog,
  // not in the libraries' directory where the loader starts.
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    std::string variable = *e;
    if (variable.rfind("PCHOST_DRIVE_C=", 0) == 0 || variable.rfind("CATALOG_TABLE=", 0) == 0 ||
        variable.rfind("CATALOG_DIRECTORY=", 0) == 0)
      continue;
    for (const char* name : {"PCHOST_PRINTER=", "PCHOST_DUMP=", "PCHOST_KEYS_FILE="}) {
      size_t length = std::strlen(name);
      if (variable.rfind(name, 0) == 0 && variable.size() > length &&
          fs::path(variable.substr(length)).is_relative())
        variable = name + fs::absolute(variable.substr(length), error).string();
    }
    variables.push_back(variable);
  }
  variables.push_back("PCHOST_DRIVE_C=" + directory.string());
  variables.push_back(std::string(kTableVariable) + "=" + absolute.string());
  fs::path here = fs::current_path(error);
  if (!error) variables.push_back(std::string(kDirectoryVariable) + "=" + here.string());
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  if (chdir(directory.c_str()) != 0) return directory.string() + ": " + std::strerror(errno);
  std::string program = mirtax.string(), child = "/C=\"./catalog\"";
  char* argv[] = {program.data(), child.data(), nullptr};
  execve(program.c_str(), argv, envp.data());
  return program + ": " + std::strerror(errno);
}

}  // namespace catalog
