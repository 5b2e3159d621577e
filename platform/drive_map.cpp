#include "platform/drive_map.h"

#include <algorithm>
#include <set>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/host/directory_watch.h"
#include "platform/host/host_files.h"
#include "platform/host/installed_path.h"
#include "platform/text.h"

namespace pc {

namespace {

std::string joinHost(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::vector<std::string> splitHostPath(std::string_view path) {
  std::vector<std::string> names;
  for (size_t start = 0; start < path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) names.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

std::string joinDos(const std::vector<std::string>& names, size_t from = 0) {
  std::string text;
  for (size_t i = from; i < names.size(); ++i) {
    if (!text.empty()) text += '\\';
    text += names[i];
  }
  return text;
}

// The names of `path` below `root` (both resolved); nothing when it lies
// outside.
std::optional<std::vector<std::string>> namesBelow(const std::string& root,
                                                   const std::string& path) {
  if (root != "/" && path != root && path.rfind(root + "/", 0) != 0) return std::nullopt;
  return splitHostPath(std::string_view(path).substr(root == "/" ? 1 : root.size()));
}

bool hasHostName(const std::vector<NamedEntry>& entries, const std::string& host) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const NamedEntry& e) { return e.host == host; });
}

// The entry a DOS name stands for. An 8.3 name is one of the names handed
// out; any other is a host name, matched exactly, else without regard to case
// (the first such in byte order).
const NamedEntry* findEntry(const std::vector<NamedEntry>& entries, const std::string& dosName) {
  if (std::optional<std::string> name = dosNameOf(dosName)) {
    for (const NamedEntry& e : entries)
      if (e.dos == *name) return &e;
    return nullptr;
  }
  for (const NamedEntry& e : entries)
    if (e.host == dosName) return &e;
  for (const NamedEntry& e : entries)
    if (equalIgnoringCase(e.host, dosName)) return &e;
  return nullptr;
}

// The host name for a new entry under a DOS name: the spelling it had when
// the program last saw it there, else lower case, else capitals; never the
// name of an entry that exists. Empty when every spelling is taken.
std::string newHostName(const std::vector<NamedEntry>& entries, const KeptNames& kept,
                        const std::string& dosName) {
  std::vector<std::string> spellings;
  if (auto it = kept.find(upperAscii(dosName)); it != kept.end()) spellings.push_back(it->second);
  spellings.push_back(lowerAscii(dosName));
  spellings.push_back(upperAscii(dosName));
  for (const std::string& spelling : spellings)
    if (!hasHostName(entries, spelling)) return spelling;
  return {};
}

}  // namespace

const std::string& MappedPath::name() const {
  static const std::string none;
  return names.empty() ? none : names.back();
}

DriveMap::DriveMap(std::string driveCRoot, bool rootChosen)
    : root_(std::move(driveCRoot)), known_(std::make_unique<KnownDirectories>()) {
  if (root_.empty()) root_ = "/";
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  startInHostDirectory(rootChosen);
}

// A program started from a shell finds itself where the shell was, as long as
// that lies on drive C:; otherwise it starts at the root.
void DriveMap::startInHostDirectory(bool rootChosen) {
  std::optional<std::string> cwd = host::workingDirectory();
  std::optional<std::string> root = host::realPath(root_);
  if (!cwd || !root) return;
  std::optional<std::vector<std::string>> names = namesBelow(*root, *cwd);
  if (!names) return;
  std::optional<std::vector<NamedEntry>> named = dosNamesOfHostNames(*names);
  if (!named) return;
  std::vector<std::string> dos;
  for (const NamedEntry& e : *named) dos.push_back(e.dos);
  const std::string dosPath = joinDos(dos);
  if (dosPath.size() > kDosDirectoryLimit) {
    if (rootChosen) {
      startProblem_ = "the working directory is C:\\" + dosPath + " on drive C: (" + root_ + "), " +
                      std::to_string(dosPath.size()) + " characters; DOS allows " +
                      std::to_string(kDosDirectoryLimit) +
                      " for a directory. Start nearer to PCHOST_DRIVE_C, or set it nearer to "
                      "the working directory.";
      return;
    }
    root_ = *cwd;  // the directory becomes drive C:'s root
    return;
  }
  current_ = std::move(*names);
  currentDos_ = std::move(dos);
}

namespace {

// The entries of a directory as read from the host, with the names handed
// out before; `kept` becomes what is handed out now.
std::vector<NamedEntry> readEntries(const std::string& hostDirectory, KeptNames& kept) {
  std::vector<NamedEntry> named = assignDosNames(host::directoryNames(hostDirectory), kept);
  // Keep what is there now, and the names of entries that went, for their
  // spelling, unless another entry holds the name now.
  KeptNames next;
  std::set<std::string> present;
  for (const NamedEntry& e : named) {
    next[e.dos] = e.host;
    present.insert(e.host);
  }
  for (const auto& [dos, host] : kept)
    if (!next.count(dos) && !present.count(host)) next[dos] = host;
  kept = std::move(next);
  return named;
}

bool byHost(const NamedEntry& e, const std::string& host) {
  return e.host < host;
}

}  // namespace

// Directories whose entries are known, with a watch each that reports the
// names that come and go. A change is applied as reading the directory
// again would apply it: every entry there keeps its name (all of them are
// among the names handed out), a new entry gets the name assignDosNames
// would give it beside them, and a name that went stays handed out.
struct DriveMap::KnownDirectories {
  struct Known {
    int watch = -1;
    host::DirectoryIdentity identity;
    bool changed = false;  // changes arrived since the identity was taken
    std::vector<NamedEntry> entries;
    std::set<std::string> taken;  // the DOS names of the entries
  };
  host::DirectoryWatch watch;
  bool keep = true;
  std::map<std::string, Known> known;
  std::map<int, std::string> watched;  // watch -> directory
  std::vector<NamedEntry> unkept;      // the answer for a directory not kept

  void forget(std::map<std::string, Known>::iterator it) {
    watched.erase(it->second.watch);
    watch.unwatch(it->second.watch);
    known.erase(it);
  }
  void forgetAll() {
    while (!known.empty()) forget(known.begin());
  }

  // New entries, in byte order, named in the steps of assignDosNames: the
  // name each was shown under before, then its own 8.3 name, then a short
  // name that is neither in use nor handed out before.
  void added(Known& d, KeptNames& kept, const std::vector<std::string>& hosts) {
    std::vector<NamedEntry> fresh;
    for (const std::string& host : hosts) {
      auto at = std::lower_bound(d.entries.begin(), d.entries.end(), host, byHost);
      if (at == d.entries.end() || at->host != host) fresh.push_back({host, {}});
    }
    for (NamedEntry& e : fresh) {
      std::string dos;
      for (const auto& [name, owner] : kept)  // the last of them, as assignDosNames takes it
        if (owner == e.host) dos = name;
      if (!dos.empty() && d.taken.insert(dos).second) e.dos = dos;
    }
    for (NamedEntry& e : fresh) {
      if (!e.dos.empty()) continue;
      std::optional<std::string> own = dosNameOf(e.host);
      if (own && d.taken.insert(*own).second) e.dos = *own;
    }
    for (NamedEntry& e : fresh)
      for (unsigned number = 1; e.dos.empty(); ++number) {
        std::string candidate = shortDosName(e.host, number);
        if (!kept.count(candidate) && d.taken.insert(candidate).second) e.dos = candidate;
      }
    for (NamedEntry& e : fresh) {
      for (auto it = kept.begin(); it != kept.end();)
        it = it->second == e.host && it->first != e.dos ? kept.erase(it) : std::next(it);
      kept[e.dos] = e.host;
      auto at = std::lower_bound(d.entries.begin(), d.entries.end(), e.host, byHost);
      d.entries.insert(at, std::move(e));
    }
  }

  void removed(Known& d, const std::string& host) {
    auto at = std::lower_bound(d.entries.begin(), d.entries.end(), host, byHost);
    if (at == d.entries.end() || at->host != host) return;
    d.taken.erase(at->dos);
    d.entries.erase(at);
  }

  // Applies what the host reported since the last call: per directory the
  // names that went, then those that came, as reading it now would find them.
  void follow(std::map<std::string, KeptNames>& handedOut) {
    std::map<std::string, std::map<std::string, bool>> present;  // directory -> name -> there
    for (const host::DirectoryChange& change : watch.changes()) {
      if (change.watch < 0) {
        forgetAll();
        present.clear();
        continue;
      }
      auto w = watched.find(change.watch);
      if (w == watched.end()) continue;
      if (change.kind == host::DirectoryChange::Kind::lost) {
        const std::string directory = w->second;
        present.erase(directory);
        if (auto it = known.find(directory); it != known.end()) forget(it);
        continue;
      }
      present[w->second][change.name] = change.kind == host::DirectoryChange::Kind::added;
    }
    for (const auto& [directory, names] : present) {
      auto it = known.find(directory);
      if (it == known.end()) continue;
      Known& d = it->second;
      d.changed = true;
      std::vector<std::string> came;
      for (const auto& [name, there] : names) {
        if (there)
          came.push_back(name);
        else
          removed(d, name);
      }
      added(d, handedOut[directory], came);
    }
  }
};

DriveMap::~DriveMap() = default;

void DriveMap::keepKnownDirectories(bool on) {
  known_->keep = on;
  if (!on) known_->forgetAll();
}

const std::vector<NamedEntry>& DriveMap::entries(const std::string& hostDirectory) const {
  KnownDirectories& k = *known_;
  KeptNames& kept = handedOut_[hostDirectory];
  k.follow(handedOut_);
  if (auto it = k.known.find(hostDirectory); it != k.known.end()) {
    std::optional<host::DirectoryIdentity> now = host::directoryIdentity(hostDirectory);
    KnownDirectories::Known& d = it->second;
    // Still the same directory, and changed only as reported: a change
    // without a report (a network file system) has it read again.
    if (now && now->device == d.identity.device && now->inode == d.identity.inode &&
        (now->modifiedNs == d.identity.modifiedNs || d.changed)) {
      d.identity = *now;
      d.changed = false;
      return d.entries;
    }
    k.forget(it);
  }
  if (!k.keep || !k.watch.usable()) {
    k.unkept = readEntries(hostDirectory, kept);
    return k.unkept;
  }
  // The watch first: a change made while the directory is read is reported
  // as well, and applying it again changes nothing.
  const int watch = k.watch.watch(hostDirectory);
  std::optional<host::DirectoryIdentity> identity = host::directoryIdentity(hostDirectory);
  std::vector<NamedEntry> named = readEntries(hostDirectory, kept);
  if (watch < 0 || !identity || k.watched.count(watch)) {
    // Another path to a directory known already, or no watch to be had.
    if (watch >= 0 && !k.watched.count(watch)) k.watch.unwatch(watch);
    k.unkept = std::move(named);
    return k.unkept;
  }
  KnownDirectories::Known& d = k.known[hostDirectory];
  d.watch = watch;
  d.identity = *identity;
  d.entries = std::move(named);
  for (const NamedEntry& e : d.entries) d.taken.insert(e.dos);
  k.watched[watch] = hostDirectory;
  return d.entries;
}

// The DOS names of host names from the root, each looked up in its
// directory; nothing when one is not there.
std::optional<std::vector<NamedEntry>> DriveMap::dosNamesOfHostNames(
    const std::vector<std::string>& hostNames) const {
  std::vector<NamedEntry> named;
  std::string dir = root_;
  for (const std::string& name : hostNames) {
    const std::vector<NamedEntry>& here = entries(dir);
    auto it =
        std::find_if(here.begin(), here.end(), [&](const NamedEntry& e) { return e.host == name; });
    if (it == here.end()) return std::nullopt;
    named.push_back(*it);
    dir = joinHost(dir, name);
  }
  return named;
}

std::string DriveMap::hostPathOf(const std::vector<std::string>& names) const {
  std::string path = root_;
  for (const std::string& name : names) path = joinHost(path, name);
  return path;
}

MappedPath DriveMap::map(std::string_view dosPath, bool matchLast) const {
  MappedPath mapped;
  DosPath parsed = parseDosPath(dosPath, currentDos_);
  if (parsed.error) {
    mapped.error = parsed.error;
    return mapped;
  }
  std::string dir = root_;
  for (size_t i = 0; i < parsed.names.size(); ++i) {
    const std::string& dosName = parsed.names[i];
    bool last = i + 1 == parsed.names.size();
    if (last && !matchLast) {
      mapped.names.push_back(dosName);
      mapped.dosNames.push_back(upperAscii(dosName));
      break;
    }
    const std::vector<NamedEntry>& here = entries(dir);
    const NamedEntry* entry = findEntry(here, dosName);
    if (!last) {
      std::optional<host::FileInfo> info;
      if (entry) info = host::fileInfo(joinHost(dir, entry->host));
      if (!info || !info->directory) {
        mapped.error = doserr::pathNotFound;
        return mapped;
      }
      mapped.names.push_back(entry->host);
      mapped.dosNames.push_back(entry->dos);
      dir = joinHost(dir, entry->host);
      continue;
    }
    mapped.exists = entry != nullptr;
    if (entry) {
      mapped.names.push_back(entry->host);
      mapped.dosNames.push_back(entry->dos);
      continue;
    }
    std::string spelling = newHostName(here, handedOut_[dir], dosName);
    if (spelling.empty()) {
      mapped.error = doserr::accessDenied;
      return mapped;
    }
    mapped.names.push_back(std::move(spelling));
    mapped.dosNames.push_back(upperAscii(dosName));
  }
  if (parsed.names.empty()) mapped.exists = true;
  mapped.hostDirectory = parsed.names.empty() ? root_ : dir;
  mapped.host = parsed.names.empty() ? root_ : joinHost(dir, mapped.names.back());
  return mapped;
}

std::optional<std::string> DriveMap::dosNameOfHostPath(const std::string& hostPath) const {
  if (hostPath.empty()) return std::nullopt;
  const bool relative = hostPath.front() != '/';
  std::string path = hostPath;
  if (relative) {
    std::optional<std::string> cwd = host::workingDirectory();
    if (!cwd) return std::nullopt;
    path = joinHost(*cwd, hostPath);
  }
  if (!host::fileInfo(path)) return std::nullopt;
  // The directories resolved, the entry itself as named (a link stays a link).
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  std::string last = path.substr(slash + 1);
  std::optional<std::string> dir = host::realPath(slash == 0 ? "/" : path.substr(0, slash));
  if (last == "." || last == "..") {
    dir = host::realPath(path);
    last.clear();
  }
  std::optional<std::string> root = host::realPath(root_);
  if (!dir || !root) return std::nullopt;
  std::optional<std::vector<std::string>> names = namesBelow(*root, *dir);
  if (!names) return std::nullopt;
  if (!last.empty()) names->push_back(last);
  std::optional<std::vector<NamedEntry>> named = dosNamesOfHostNames(*names);
  if (!named) return std::nullopt;
  std::vector<std::string> dos;
  for (const NamedEntry& e : *named) dos.push_back(e.dos);
  const bool belowCurrent = names->size() >= current_.size() &&
                            std::equal(current_.begin(), current_.end(), names->begin());
  if (relative && belowCurrent) {
    std::string text = joinDos(dos, current_.size());
    return text.empty() ? "." : text;
  }
  return "C:\\" + joinDos(dos);
}

uint16_t DriveMap::changeDirectory(std::string_view dosPath) {
  MappedPath mapped = map(dosPath);
  if (mapped.error == doserr::invalidDrive) return doserr::invalidDrive;
  if (mapped.error || !mapped.exists) return doserr::pathNotFound;
  std::optional<host::FileInfo> info = host::fileInfo(mapped.host);
  if (!info || !info->directory) return doserr::pathNotFound;
  if (joinDos(mapped.dosNames).size() > kDosDirectoryLimit) return doserr::pathNotFound;
  current_ = mapped.names;
  currentDos_ = mapped.dosNames;
  return 0;
}

std::string DriveMap::currentDirectory() const {
  return joinDos(currentDos_);
}

std::string DriveMap::hostCurrentDirectory() const {
  return hostPathOf(current_);
}

std::string DriveMap::fullDosName(std::string_view dosPath) const {
  DosPath parsed = parseDosPath(dosPath, currentDos_);
  if (parsed.error) return upperAscii(dosPath);
  std::string text = "C:";
  for (const std::string& name : parsed.names) text += "\\" + upperAscii(name);
  if (parsed.names.empty()) text += '\\';
  return text;
}

std::string installedDosPath(const DriveMap& drives, std::string_view fileName) {
  const std::filesystem::path here = installedDirectory();
  if (here.empty()) return {};
  std::optional<std::string> directory = drives.dosNameOfHostPath(here);
  if (!directory || directory->starts_with(".")) return {};
  if (directory->back() != '\\') *directory += '\\';
  return *directory + std::string(fileName);
}

}  // namespace pc
