/*
 * Translates DOS paths to host paths beneath one root directory and keeps the drive's current
 * directory as a list of host names. A path is parsed against that list, then map() walks the
 * names down from the root, matching them to real entries. changeDirectory() goes through map()
 * and stores the matched names, so the list keeps the host's spelling; capitals are applied only
 * when DOS text is returned.
 */
#include "platform/host/drive_map.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include <algorithm>

#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/host/host_files.h"
#include "platform/text.h"

namespace pc {

namespace {

std::string joinHost(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The host entry in `dir` that a DOS name stands for: the same name if it
// exists, else the first (in byte order) that differs only in case.
std::optional<std::string> findEntry(const std::string& dir, const std::string& name) {
  if (host::fileInfo(joinHost(dir, name))) return name;
  std::vector<std::string> names = host::directoryNames(dir);
  // Sorting settles which entry wins: for "readme", "README" comes before "Readme" because
  // capitals have lower byte values.
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names)
    if (equalIgnoringCase(candidate, name)) return candidate;
  return std::nullopt;
}

}  // namespace

const std::string& MappedPath::name() const {
  static const std::string none;
  return names.empty() ? none : names.back();
}

DriveMap::DriveMap(std::string driveCRoot) : root_(std::move(driveCRoot)) {
  if (root_.empty()) root_ = "/";
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  startInHostDirectory();
}

// A program started from a shell finds itself where the shell was, as long as
// that lies on drive C:; otherwise it starts at the root.
void DriveMap::startInHostDirectory() {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return;
  char resolvedRoot[4096];
  // getcwd reports a path without symbolic links, so the root must be resolved too before the two
  // are compared.
  if (!realpath(root_.c_str(), resolvedRoot)) return;
  std::string cwd = buf, root = resolvedRoot;
  // The added slash keeps siblings out: with root /srv/c, the directory /srv/cd does not count as
  // below it.
  if (root != "/" && cwd != root && cwd.rfind(root + "/", 0) != 0) return;
  std::string rest = cwd.substr(root == "/" ? 1 : root.size());
  std::vector<std::string> names;
  for (size_t start = 0; start < rest.size();) {
    size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    if (slash > start) names.push_back(rest.substr(start, slash - start));
    start = slash + 1;
  }
  current_ = std::move(names);
}

std::string DriveMap::hostPathOf(const std::vector<std::string>& names) const {
  std::string path = root_;
  for (const std::string& name : names) path = joinHost(path, name);
  return path;
}

MappedPath DriveMap::map(std::string_view dosPath, bool matchLast) const {
  MappedPath mapped;
  DosPath parsed = parseDosPath(dosPath, current_);
  if (parsed.error) {
    mapped.error = parsed.error;
    return mapped;
  }
  std::string dir = root_;
  for (size_t i = 0; i < parsed.names.size(); ++i) {
    const std::string& dosName = parsed.names[i];
    bool last = i + 1 == parsed.names.size();
    // A search pattern is not looked up, so `exists` stays false for it.
    if (last && !matchLast) {
      mapped.names.push_back(dosName);
      break;
    }
    std::optional<std::string> entry = findEntry(dir, dosName);
    if (!last) {
      std::optional<host::FileInfo> info;
      if (entry) info = host::fileInfo(joinHost(dir, *entry));
      // A name on the way that is missing or is a plain file ends the walk with the same error.
      if (!info || !info->directory) {
        mapped.error = doserr::pathNotFound;
        return mapped;
      }
      mapped.names.push_back(*entry);
      dir = joinHost(dir, *entry);
      continue;
    }
    mapped.exists = entry.has_value();
    // With no match, NEW.TXT becomes new.txt, ready for a caller that creates it.
    mapped.names.push_back(entry ? *entry : lowerAscii(dosName));
  }
  // The root has no names, so the loop never ran and names.back() must not be called below.
  if (parsed.names.empty()) mapped.exists = true;
  mapped.hostDirectory = parsed.names.empty() ? root_ : dir;
  mapped.host = parsed.names.empty() ? root_ : joinHost(dir, mapped.names.back());
  return mapped;
}

uint16_t DriveMap::changeDirectory(std::string_view dosPath) {
  MappedPath mapped = map(dosPath);
  if (mapped.error == doserr::invalidDrive) return doserr::invalidDrive;
  if (mapped.error || !mapped.exists) return doserr::pathNotFound;
  std::optional<host::FileInfo> info = host::fileInfo(mapped.host);
  if (!info || !info->directory) return doserr::pathNotFound;
  // Reached only after every check, so a failed change leaves the current directory as it was.
  current_ = mapped.names;
  return 0;
}

std::string DriveMap::currentDirectory() const {
  std::string text;
  for (const std::string& name : current_) {
    if (!text.empty()) text += '\\';
    text += upperAscii(name);
  }
  return text;
}

std::string DriveMap::hostCurrentDirectory() const {
  return hostPathOf(current_);
}

std::string DriveMap::fullDosName(std::string_view dosPath) const {
  DosPath parsed = parseDosPath(dosPath, current_);
  // A path that cannot be parsed comes back in capitals, with no drive or directory added.
  if (parsed.error) return upperAscii(dosPath);
  std::string text = "C:";
  for (const std::string& name : parsed.names) text += "\\" + upperAscii(name);
  if (parsed.names.empty()) text += '\\';
  return text;
}

}  // namespace pc
