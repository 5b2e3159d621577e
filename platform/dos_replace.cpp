// Rename (56h) with the two subfunctions this PC's DOS adds to it, and commit
// (68h). DOS's own rename refuses a name that exists, so a program that saves
// a file could only put a new version in place by taking the old one away
// first; these give it the steps a safe save is made of:
//   AX=5600h  rename, as DOS has it.
//   AX=5601h  rename, replacing: DS:DX names a file, ES:DI the name it takes.
//             An existing file of that name (not read-only, no directory) is
//             replaced in one step, so that the name holds the old file or
//             the new one at every instant; it keeps its host spelling,
//             permission bits and owner, and a symbolic link stays a link
//             (the file it leads to is replaced). A name that did not exist
//             is spelled on the host in the case style of the renamed file.
//   AX=5602h  second name: DS:DX names a file, ES:DI a name that must not
//             exist, which then holds the same content (a hard link, or a
//             complete copy where the host cannot link), spelled in the case
//             style of the file's host name. The first name stays throughout.
// Other values of AL give error 1. On a DOS without them, 5601h is a plain
// rename that refuses an existing name, so a caller loses nothing there.
#include "platform/dos_names.h"
#include "platform/dos_services.h"
#include "platform/drive_map.h"
#include "platform/host/file_replace.h"
#include "platform/host/host_files.h"
#include "platform/text.h"

namespace pc {

namespace {

// A path for the file functions, as the other file services map it: another
// drive counts as a missing path.
MappedPath mapFile(DosState& s, const std::string& name) {
  MappedPath mapped = s.drives.map(name);
  if (mapped.error == doserr::invalidDrive) mapped.error = doserr::pathNotFound;
  return mapped;
}

// Devices, the root and the virtual C:\COMMAND.COM are no files to rename or
// replace.
bool isSpecial(const MappedPath& mapped) {
  bool commandCom =
      mapped.inRoot() && !mapped.exists && equalIgnoringCase(mapped.name(), "COMMAND.COM");
  return mapped.isRoot() || deviceNamed(mapped.name()) || commandCom;
}

// The existing regular file a call names in DS:DX; error or 0.
uint16_t existingFile(DosState& s, Regs& r, MappedPath& from) {
  from = mapFile(s, nameAt(s, r.ds, r.dx));
  if (from.error) return from.error;
  if (isSpecial(from)) return doserr::accessDenied;
  if (!from.exists) return doserr::fileNotFound;
  std::optional<host::FileInfo> info = host::fileInfo(from.host);
  if (!info) return doserr::fileNotFound;
  return info->directory ? doserr::accessDenied : 0;
}

// The name in ES:DI that a file takes; error or 0.
uint16_t newName(DosState& s, Regs& r, MappedPath& to) {
  to = mapFile(s, nameAt(s, r.es, r.di));
  if (to.error) return to.error;
  if (isSpecial(to)) return doserr::accessDenied;
  if (hasWildcards(to.name())) return doserr::pathNotFound;
  return 0;
}

// The host path a name that does not exist yet gets: spelled like the file
// it comes from, unless that spelling is another entry's (a case twin shown
// under a short name), where the drive mapping's own spelling holds.
std::string hostPathFor(const DosState& s, const MappedPath& to, const MappedPath& from) {
  std::string name = spelledLike(to.name(), from.name());
  const std::string& dir = to.hostDirectory;
  if (name != to.name()) {
    for (const NamedEntry& entry : s.drives.entries(dir)) {
      if (entry.host == name) {
        name = to.name();
        break;
      }
    }
  }
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

void renameReplacing(DosState& s, Regs& r) {
  MappedPath from, to;
  if (uint16_t error = existingFile(s, r, from)) return fail(r, error);
  if (uint16_t error = newName(s, r, to)) return fail(r, error);
  if (to.exists) {
    std::optional<host::FileInfo> info = host::fileInfo(to.host);
    if (info && (info->directory || info->readOnly)) return fail(r, doserr::accessDenied);
  }
  finishHost(r, host::putInPlace(from.host, to.exists ? to.host : hostPathFor(s, to, from)));
}

void addName(DosState& s, Regs& r) {
  MappedPath from, to;
  if (uint16_t error = existingFile(s, r, from)) return fail(r, error);
  if (uint16_t error = newName(s, r, to)) return fail(r, error);
  if (to.exists) return fail(r, doserr::accessDenied);  // as rename answers
  finishHost(r, host::addName(from.host, hostPathFor(s, to, from)));
}

}  // namespace

namespace dosfn {

void renameFunctions(DosState& s, Regs& r) {
  switch (r.al()) {
    case 0x00:
      return rename(s, r);
    case 0x01:
      return renameReplacing(s, r);
    case 0x02:
      return addName(s, r);
    default:
      return fail(r, doserr::invalidFunction);
  }
}

void commit(DosState& s, Regs& r) {
  std::shared_ptr<OpenFile> file = s.handles.get(r.bx);
  if (!file) return fail(r, doserr::invalidHandle);
  // Devices and the virtual COMMAND.COM hold nothing to write through.
  if (file->device != DosDevice::none || file->fd < 0) return succeed(r);
  finishHost(r, host::commitFile(file->fd));
}

}  // namespace dosfn

}  // namespace pc
