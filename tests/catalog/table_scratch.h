// A scratch folder for one catalogue table test, the harness's whole-file
// helpers, and the output of a command (the independent table reader).
#pragma once

#include <stdio.h>

#include <string>

#include "tests/harness/files.h"

namespace catalog_test {

using harness::readFile;
using harness::writeFile;

class Scratch {
 public:
  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
  std::string dir() const { return folder_.path().string(); }

 private:
  harness::ScratchFolder folder_{"catalog-"};
};

// The standard output of a shell command.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

}  // namespace catalog_test
