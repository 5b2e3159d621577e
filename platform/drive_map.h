// Drive C: onto a host directory: DOS names in, host paths out. A program
// sees each directory through the DOS names of its entries (see
// dos_short_names.h): a valid 8.3 name as itself in capitals, the first of
// case twins likewise, every other entry under a short name such as
// AVERYV~1.HLS. A DOS name is looked up among those names only, so it never
// reaches a host file other than the one the program was shown. The names
// handed out in a directory are kept while the PC runs: an entry keeps its
// name when a twin goes, and an entry the program removes and makes again
// gets its old host spelling back. A DOS name no entry has becomes a new
// entry in lower case (in capitals when the lower-case spelling is another
// entry's). A name that is no 8.3 name at all (as a program may take it from
// its user) is matched against the host names, exactly first, then without
// regard to case.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_short_names.h"

namespace pc {

// A DOS path mapped onto the host.
struct MappedPath {
  uint16_t error = 0;                 // DOS error when the path cannot be mapped
  std::vector<std::string> names;     // host names from the drive root; the last is the entry
  std::vector<std::string> dosNames;  // the DOS names of the same entries
  std::string host;                   // host path of the entry (the drive root for "C:\")
  std::string hostDirectory;          // host path of the directory that holds it
  bool exists = false;                // the entry exists on the host
  bool isRoot() const { return names.empty(); }
  bool inRoot() const { return names.size() == 1; }
  const std::string& name() const;  // host name of the entry; empty for the root
};

// The most characters of a current directory DOS can give ("SUB\DIR", without
// drive and leading "\"): function 47h fills 64 bytes with a zero at the end.
inline constexpr size_t kDosDirectoryLimit = 63;

class DriveMap {
 public:
  // The current directory starts at the host's working directory when that
  // lies below the drive's root, else at the root. When its DOS path is
  // longer than DOS allows, a root the user did not choose moves to the
  // working directory itself; with a chosen root, startProblem() says why
  // the PC cannot start there.
  explicit DriveMap(std::string driveCRoot, bool rootChosen = true);
  ~DriveMap();
  DriveMap(const DriveMap&) = delete;
  DriveMap& operator=(const DriveMap&) = delete;
  const std::string& root() const { return root_; }
  const std::optional<std::string>& startProblem() const { return startProblem_; }

  // Maps a DOS path. The directories on the way must exist (pathNotFound
  // otherwise); the entry itself need not. With `matchLast` false the last
  // name is kept as written (a search pattern).
  MappedPath map(std::string_view dosPath, bool matchLast = true) const;

  // The entries of a host directory of the drive with their DOS names, in
  // host byte order; valid until the next call. A directory looked at before
  // is not read again while the host reports every change to it (names that
  // came and went are followed one by one, whoever made them), so that a
  // program working in a directory of thousands of files does not list it
  // at every call; where the host cannot report changes, it is read each time.
  const std::vector<NamedEntry>& entries(const std::string& hostDirectory) const;
  // Whether known directories are kept (on by default); off, every call
  // reads the directory. For tests that compare the two.
  void keepKnownDirectories(bool on);

  // The DOS name of an existing host path (relative to the host's working
  // directory, or absolute): relative to DOS's current directory when it
  // lies below it, else from the root ("C:\SUB\FILE.TXT"). Nothing when it
  // does not exist or lies outside the drive.
  std::optional<std::string> dosNameOfHostPath(const std::string& hostPath) const;

  // DOS error or 0: the path must name an existing directory whose DOS path
  // fits kDosDirectoryLimit.
  uint16_t changeDirectory(std::string_view dosPath);
  // "SUB\DIR" in capitals, without drive and leading "\"; empty at the root.
  std::string currentDirectory() const;
  std::string hostCurrentDirectory() const;
  // "C:\SUB\FILE.TXT": the full DOS name of a path, in capitals.
  std::string fullDosName(std::string_view dosPath) const;

  // The host path of names from the drive root.
  std::string hostPathOf(const std::vector<std::string>& names) const;

 private:
  void startInHostDirectory(bool rootChosen);
  std::optional<std::vector<NamedEntry>> dosNamesOfHostNames(
      const std::vector<std::string>& hostNames) const;

  std::string root_;
  std::vector<std::string> current_;     // host names from the root
  std::vector<std::string> currentDos_;  // their DOS names
  std::optional<std::string> startProblem_;
  // The DOS names handed out so far, per host directory. Looking a name up
  // hands out the names of its directory, so this changes in const calls.
  mutable std::map<std::string, KeptNames> handedOut_;
  // The directories whose entries are known (drive_map.cpp).
  struct KnownDirectories;
  std::unique_ptr<KnownDirectories> known_;
};

// `fileName` (a DOS file name such as "QUILLO.EXE") in the DOS directory of
// the host executable that runs, when that lies on drive C:; empty otherwise.
std::string installedDosPath(const DriveMap& drives, std::string_view fileName);

}  // namespace pc
