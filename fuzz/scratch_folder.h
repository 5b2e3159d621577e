// A scratch folder for a fuzz target's drive C:, made once a process and
// removed when it ends. It lies in /dev/shm where that can be written: the
// programs flush what they save, and on a memory file system that costs
// nothing, so the runs measure the programs rather than the disk.
//
// A process that crashes or is killed ends without its exit handlers, so the
// folder's name holds its process id (and its process id namespace, as
// /dev/shm may be shared with other namespaces), and the next process to make
// a folder with the same prefix removes those whose process has gone.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

namespace detail {

inline bool processAlive(long pid) {
  return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// PREFIX-NAMESPACE: the start of the folder names this namespace's processes
// make.
inline std::string folderStem(const std::string& prefix) {
  struct stat ns {};
  unsigned long long id = stat("/proc/self/ns/pid", &ns) == 0 ? ns.st_ino : 0;
  return prefix + "-" + std::to_string(id);
}

// Removes the folders STEM-PID-XXXXXX in `base` whose process has gone.
inline void removeAbandonedFolders(const std::filesystem::path& base, const std::string& stem) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, stem.size() + 1, stem + "-") != 0) continue;
    std::string rest = name.substr(stem.size() + 1);
    size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789") != dash)
      continue;
    if (processAlive(std::atol(rest.substr(0, dash).c_str()))) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace detail

inline const std::string& scratchFolder(const char* prefix) {
  // Never destroyed, so the exit handler can still read it.
  static const std::string& path = *new std::string([prefix] {
    std::filesystem::path base =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string stem = detail::folderStem(prefix);
    detail::removeAbandonedFolders(base, stem);
    std::string pattern = (base / (stem + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchFolder(""), ignored);
    });
    return pattern;
  }());
  return path;
}

// Empties the folder, so that what one input saved is not there for the next.
inline void emptyScratchFolder(const std::string& path) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace fuzzing
