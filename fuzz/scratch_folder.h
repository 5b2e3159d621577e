// A scratch folder for a fuzz target's drive C:, made once a process and
// removed when it ends. It lies in /dev/shm where that can be written: the
// programs flush what they save, and on a memory file system that costs
// nothing, so the runs measure the programs rather than the disk.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

inline const std::string& scratchFolder(const char* prefix) {
  // Never destroyed, so the exit handler can still read it.
  static const std::string& path = *new std::string([prefix] {
    std::filesystem::path base =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchFolder(""), ignored);
    });
    return pattern;
  }());
  return path;
}

}  // namespace fuzzing
