// Find first / find next over the drive mapping: 8.3 wildcard matching,
// the attribute mask, "." and ".." below the root, the virtual COMMAND.COM
// in the root, and the found entry written into the DTA as DOS lays it out.
#include <algorithm>

#include "platform/dos_names.h"
#include "platform/dos_services.h"
#include "platform/drive_map.h"
#include "platform/host/host_files.h"

namespace pc {

namespace {

namespace attr {
constexpr uint8_t readOnly = 0x01, hidden = 0x02, directory = 0x10;
}

// The DTA: the search's own bytes first (drive, pattern, attribute mask, the
// next entry's index and the search number), then the entry found.
namespace dta {
constexpr uint16_t drive = 0x00, pattern = 0x01, mask = 0x0C, index = 0x0D, search = 0x0F,
                   attributes = 0x15, time = 0x16, date = 0x18, size = 0x1A, name = 0x1E;
constexpr size_t nameLength = 13;
}  // namespace dta

constexpr uint8_t kDriveC = 3;

std::string inDirectory(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

FoundEntry entryFor(std::string name, const host::FileInfo& info) {
  FoundEntry e;
  e.name = std::move(name);
  e.attributes =
      uint8_t((info.directory ? attr::directory : 0) | (info.readOnly ? attr::readOnly : 0));
  e.size = uint32_t(std::min<uint64_t>(info.size, 0xFFFFFFFF));
  DosStamp stamp = dosStampOf(info.modified);
  e.time = stamp.time;
  e.date = stamp.date;
  return e;
}

// Everything in `mapped.hostDirectory` that matches the pattern and the mask:
// "." and ".." first (below the root), then the entries under their DOS
// names, in DOS order. A host name that begins with a dot is hidden.
std::vector<FoundEntry> matchingEntries(const DriveMap& drives, const MappedPath& mapped,
                                        uint8_t mask) {
  std::vector<FoundEntry> found;
  const FcbName pattern = fcbNameOf(mapped.name());
  const bool directories = mask & attr::directory;
  const bool hidden = mask & attr::hidden;
  const bool root = mapped.inRoot();
  std::optional<host::FileInfo> here = host::fileInfo(mapped.hostDirectory);
  if (!here) return found;
  if (directories && !root) {
    for (const char* dots : {".", ".."})
      if (fcbMatches(pattern, fcbNameOf(dots))) found.push_back(entryFor(dots, *here));
  }
  bool commandCom = false;
  std::vector<FoundEntry> entries;
  for (const NamedEntry& named : drives.entries(mapped.hostDirectory)) {
    commandCom = commandCom || named.dos == "COMMAND.COM";
    if (!fcbMatches(pattern, fcbNameOf(named.dos))) continue;
    const bool dotFile = named.host.front() == '.';
    if (dotFile && !hidden) continue;
    std::optional<host::FileInfo> info =
        host::fileInfo(inDirectory(mapped.hostDirectory, named.host));
    if (!info || (info->directory && !directories)) continue;
    entries.push_back(entryFor(named.dos, *info));
    if (dotFile) entries.back().attributes |= attr::hidden;
  }
  if (root && !commandCom && fcbMatches(pattern, fcbNameOf("COMMAND.COM"))) {
    FoundEntry shell = entryFor("COMMAND.COM", *here);
    shell.attributes = attr::readOnly;
    shell.size = 0;
    entries.push_back(shell);
  }
  std::sort(entries.begin(), entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  found.insert(found.end(), entries.begin(), entries.end());
  return found;
}

void writeFound(DosState& s, const FoundEntry& e, uint16_t index, uint16_t search) {
  Memory& m = s.memory;
  FarPtr d = s.dta;
  auto at = [&](uint16_t offset) { return uint16_t(d.offset + offset); };
  m.setWord(d.segment, at(dta::index), index);
  m.setWord(d.segment, at(dta::search), search);
  m.setByte(d.segment, at(dta::attributes), e.attributes);
  m.setWord(d.segment, at(dta::time), e.time);
  m.setWord(d.segment, at(dta::date), e.date);
  m.setWord(d.segment, at(dta::size), uint16_t(e.size));
  m.setWord(d.segment, at(uint16_t(dta::size + 2)), uint16_t(e.size >> 16));
  char name[dta::nameLength] = {};
  e.name.copy(name, dta::nameLength - 1);
  m.write(d.segment, at(dta::name), name, sizeof name);
}

}  // namespace

namespace dosfn {

void findFirst(DosState& s, Regs& r) {
  MappedPath mapped = s.drives.map(nameAt(s, r.ds, r.dx), false);
  if (mapped.error == doserr::invalidDrive) mapped.error = doserr::pathNotFound;
  if (mapped.error) return fail(r, mapped.error);
  if (mapped.isRoot()) return fail(r, doserr::noMoreFiles);
  uint8_t mask = uint8_t(r.cx);
  std::vector<FoundEntry> entries = matchingEntries(s.drives, mapped, mask);
  if (entries.empty()) return fail(r, doserr::noMoreFiles);

  FarPtr d = s.dta;
  FcbName pattern = fcbNameOf(mapped.name());
  s.memory.setByte(d.segment, uint16_t(d.offset + dta::drive), kDriveC);
  s.memory.write(d.segment, uint16_t(d.offset + dta::pattern), pattern.data(), pattern.size());
  s.memory.setByte(d.segment, uint16_t(d.offset + dta::mask), mask);
  FoundEntry first = entries.front();
  uint16_t search = s.searches.start(std::move(entries));
  writeFound(s, first, 1, search);
  succeed(r);
}

void findNext(DosState& s, Regs& r) {
  FarPtr d = s.dta;
  uint16_t index = s.memory.word(d.segment, uint16_t(d.offset + dta::index));
  uint16_t search = s.memory.word(d.segment, uint16_t(d.offset + dta::search));
  const std::vector<FoundEntry>* entries = s.searches.entries(search);
  if (!entries || index >= entries->size()) return fail(r, doserr::noMoreFiles);
  writeFound(s, (*entries)[index], uint16_t(index + 1), search);
  succeed(r);
}

}  // namespace dosfn

}  // namespace pc
