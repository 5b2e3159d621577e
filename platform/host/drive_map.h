// Drive C: onto a host directory: DOS names in, host paths out. Every name on
// a path is matched against the real directory entries, first exactly, then
// without regard to case; a name that matches nothing keeps its text in lower
// case, which is the name a new file or directory gets.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// A DOS path mapped onto the host.
struct MappedPath {
  uint16_t error = 0;              // DOS error when the path cannot be mapped
  std::vector<std::string> names;  // host names from the drive root; the last is the entry
  std::string host;                // host path of the entry (the drive root for "C:\")
  std::string hostDirectory;       // host path of the directory that holds it
  bool exists = false;             // the entry exists on the host
  bool isRoot() const { return names.empty(); }
  bool inRoot() const { return names.size() == 1; }
  const std::string& name() const;  // host name of the entry; empty for the root
};

class DriveMap {
 public:
  // The current directory starts at the host's working directory when that
  // lies below the drive's root, else at the root.
  explicit DriveMap(std::string driveCRoot);
  const std::string& root() const { return root_; }

  // Maps a DOS path. The directories on the way must exist (pathNotFound
  // otherwise); the entry itself need not. With `matchLast` false the last
  // name is kept as written (a search pattern).
  MappedPath map(std::string_view dosPath, bool matchLast = true) const;

  // DOS error or 0: the path must name an existing directory.
  uint16_t changeDirectory(std::string_view dosPath);
  // "SUB\DIR" in capitals, without drive and leading "\"; empty at the root.
  std::string currentDirectory() const;
  std::string hostCurrentDirectory() const;
  // "C:\SUB\FILE.TXT": the full DOS name of a path, in capitals.
  std::string fullDosName(std::string_view dosPath) const;

  // The host path of names from the drive root.
  std::string hostPathOf(const std::vector<std::string>& names) const;

 private:
  void startInHostDirectory();

  std::string root_;
  std::vector<std::string> current_;  // host names from the root
};

}  // namespace pc
