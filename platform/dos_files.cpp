// Files by handle: create, open, close, read, write, seek, delete,
// attributes, rename, date and time; device names and the virtual
// C:\COMMAND.COM.
#include <vector>

#include "platform/dos_names.h"
#include "platform/dos_services.h"
#include "platform/drive_map.h"
#include "platform/host/host_files.h"
#include "platform/pc.h"
#include "platform/text.h"

namespace pc {

namespace {

namespace attr {
constexpr uint16_t readOnly = 0x01, volume = 0x08, directory = 0x10;
}

// What an existing file means to openPath: open requires it, create truncates it, createNew
// refuses it.
enum class Make { open, create, createNew };

// A path for the file functions: another drive counts as a missing path.
MappedPath mapFile(DosState& s, const std::string& name) {
  MappedPath mapped = s.drives.map(name);
  if (mapped.error == doserr::invalidDrive) mapped.error = doserr::pathNotFound;
  return mapped;
}

// The virtual file exists only while the root holds no real COMMAND.COM; a real one is handled
// like any other host file.
bool isCommandCom(const MappedPath& mapped) {
  return mapped.inRoot() && !mapped.exists && equalIgnoringCase(mapped.name(), "COMMAND.COM");
}

struct Opening {
  std::shared_ptr<OpenFile> file;
  uint16_t error = 0;
};

Opening failed(uint16_t error) {
  return {nullptr, error};
}

host::Access hostAccess(OpenAccess access) {
  switch (access) {
    case OpenAccess::read:
      return host::Access::read;
    case OpenAccess::write:
      return host::Access::write;
    default:
      return host::Access::readWrite;
  }
}

// Tests run in a fixed order: mapping errors, the root, device names, the virtual COMMAND.COM,
// then host files. A device name therefore wins over a host file of that name in whatever
// directory the path gives. Devices and COMMAND.COM return without a host descriptor, so the
// handle functions must look at both device and fd before calling the host: device none with a
// negative fd is how they recognise COMMAND.COM.
Opening openPath(DosState& s, const std::string& name, Make make, OpenAccess access,
                 uint16_t attributes) {
  MappedPath mapped = mapFile(s, name);
  if (mapped.error) return failed(mapped.error);
  if (mapped.isRoot()) return failed(doserr::accessDenied);
  auto file = std::make_shared<OpenFile>();
  file->access = access;
  if (std::optional<DosDevice> device = deviceNamed(mapped.name())) {
    file->device = *device;
    return {file, 0};
  }
  if (isCommandCom(mapped)) {
    if (make != Make::open || access != OpenAccess::read) return failed(doserr::accessDenied);
    return {file, 0};
  }
  std::optional<host::FileInfo> info;
  if (mapped.exists) info = host::fileInfo(mapped.host);
  host::Creation creation = host::Creation::openExisting;
  if (make == Make::open) {
    if (!info) return failed(doserr::fileNotFound);
    if (info->directory) return failed(doserr::accessDenied);
    if (info->readOnly && access != OpenAccess::read) return failed(doserr::accessDenied);
  } else {
    // Neither a volume label nor a directory can be made through the file functions, so these
    // attribute bits are refused before anything on the host changes.
    if (attributes & (attr::volume | attr::directory)) return failed(doserr::accessDenied);
    if (info && make == Make::createNew) return failed(doserr::fileExists);
    if (info && (info->directory || info->readOnly)) return failed(doserr::accessDenied);
    // Wildcards are refused only when a new file would be made, which keeps names with * or ? from
    // being created on the host.
    if (!info && hasWildcards(mapped.name())) return failed(doserr::pathNotFound);
    creation = make == Make::createNew ? host::Creation::exclusive : host::Creation::truncate;
  }
  // Of the requested attributes only read-only reaches the host; other bits, such as hidden or
  // system, are dropped without an error.
  host::Opened opened =
      host::openFile(mapped.host, hostAccess(access), creation, attributes & attr::readOnly);
  if (opened.error) return failed(dosErrorOf(opened.error));
  file->fd = opened.fd;
  file->hostPath = mapped.host;
  return {file, 0};
}

void openInto(DosState& s, Regs& r, Make make, OpenAccess access, uint16_t attributes) {
  // The handle table is checked before the path is opened, because create may truncate or make a
  // file. Checking only afterwards would destroy the old contents and then report that no handle
  // is free.
  if (!s.handles.hasFree()) return fail(r, doserr::tooManyFiles);
  Opening opening = openPath(s, nameAt(s, r.ds, r.dx), make, access, attributes);
  if (opening.error) return fail(r, opening.error);
  std::optional<uint16_t> handle = s.handles.add(std::move(opening.file), s.currentPsp);
  if (!handle) return fail(r, doserr::tooManyFiles);
  r.ax = *handle;
  succeed(r);
}

// The console read through a handle: a line typed with echo, then its bytes
// (with CR LF) handed out over as many reads as the program makes.
size_t readConsole(DosState& s, char* buffer, size_t n) {
  if (s.pendingLine.empty()) {
    s.pendingLine = readLine(s, 127) + "\r\n";
    consoleWrite(s, "\n");
  }
  size_t k = std::min(n, s.pendingLine.size());
  s.pendingLine.copy(buffer, k);
  s.pendingLine.erase(0, k);
  return k;
}

}  // namespace

namespace dosfn {

void create(DosState& s, Regs& r) {
  openInto(s, r, Make::create, OpenAccess::readWrite, r.cx);
}

void createNew(DosState& s, Regs& r) {
  openInto(s, r, Make::createNew, OpenAccess::readWrite, r.cx);
}

void open(DosState& s, Regs& r) {
  // Only the three access bits count; the higher bits of AL, the sharing mode, are ignored. The
  // range check must precede the cast to OpenAccess.
  uint8_t mode = r.al() & 0x07;
  if (mode > 2) return fail(r, doserr::invalidAccess);
  openInto(s, r, Make::open, OpenAccess(mode), 0);
}

void close(DosState& s, Regs& r) {
  finish(r, s.handles.close(r.bx) ? 0 : doserr::invalidHandle);
}

void read(DosState& s, Regs& r) {
  std::shared_ptr<OpenFile> file = s.handles.get(r.bx);
  if (!file) return fail(r, doserr::invalidHandle);
  if (!file->canRead()) return fail(r, doserr::accessDenied);
  std::vector<char> buffer(r.cx);
  // Stays 0 for the remaining devices and for the virtual COMMAND.COM, so reading them succeeds
  // with no bytes, which a program takes as end of file.
  int64_t got = 0;
  if (file->device == DosDevice::console) {
    got = int64_t(readConsole(s, buffer.data(), buffer.size()));
  } else if (file->device == DosDevice::none && file->fd >= 0) {
    int error = 0;
    got = host::readFile(file->fd, buffer.data(), buffer.size(), error);
    if (got < 0) return fail(r, dosErrorOf(error));
  }
  s.memory.write(r.ds, r.dx, buffer.data(), size_t(got));
  r.ax = uint16_t(got);
  succeed(r);
}

void write(DosState& s, Regs& r) {
  std::shared_ptr<OpenFile> file = s.handles.get(r.bx);
  if (!file) return fail(r, doserr::invalidHandle);
  if (!file->canWrite()) return fail(r, doserr::accessDenied);
  std::string bytes(r.cx, '\0');
  s.memory.read(r.ds, r.dx, bytes.data(), bytes.size());
  // Devices take everything, so the full count is set in advance; a host file replaces it below
  // with what was really written, which may be less on a full disk.
  r.ax = r.cx;
  switch (file->device) {
    case DosDevice::console:
      consoleWrite(s, bytes);
      break;
    case DosDevice::printer:
      for (char c : bytes) printByte(s, uint8_t(c));
      break;
    case DosDevice::nul:
    case DosDevice::aux:
      break;
    case DosDevice::none: {
      if (file->fd < 0) return fail(r, doserr::accessDenied);
      int error = 0;
      if (bytes.empty()) {  // a write of nothing cuts or extends the file at the position
        int64_t at = host::seekFile(file->fd, 0, host::SeekFrom::current, error);
        if (at < 0) return fail(r, dosErrorOf(error));
        return finishHost(r, host::truncateFile(file->fd, uint64_t(at)));
      }
      int64_t put = host::writeFile(file->fd, bytes.data(), bytes.size(), error);
      if (put < 0) return fail(r, dosErrorOf(error));
      r.ax = uint16_t(put);
      break;
    }
  }
  succeed(r);
}

void seek(DosState& s, Regs& r) {
  std::shared_ptr<OpenFile> file = s.handles.get(r.bx);
  if (!file) return fail(r, doserr::invalidHandle);
  if (r.al() > 2) return fail(r, doserr::invalidFunction);
  // CX:DX = FFFFh:FFFEh is 4294967294 when counted from the start, but -2 from the position or the
  // end. The new position goes back the same way in DX:AX, so 12345h returns DX = 1 and AX =
  // 2345h. Devices and COMMAND.COM report position 0.
  uint32_t raw = (uint32_t(r.cx) << 16) | r.dx;
  int64_t at = 0;
  if (file->device == DosDevice::none && file->fd >= 0) {
    // From the start the offset is unsigned; from the position or the end it may be negative.
    int64_t offset = r.al() == 0 ? int64_t(raw) : int64_t(int32_t(raw));
    host::SeekFrom from = r.al() == 0   ? host::SeekFrom::start
                          : r.al() == 1 ? host::SeekFrom::current
                                        : host::SeekFrom::end;
    int error = 0;
    at = host::seekFile(file->fd, offset, from, error);
    if (at < 0) return fail(r, dosErrorOf(error));
  }
  r.dx = uint16_t(uint64_t(at) >> 16);
  r.ax = uint16_t(at);
  succeed(r);
}

void remove(DosState& s, Regs& r) {
  MappedPath mapped = mapFile(s, nameAt(s, r.ds, r.dx));
  if (mapped.error) return fail(r, mapped.error);
  if (mapped.isRoot() || deviceNamed(mapped.name()) || isCommandCom(mapped))
    return fail(r, doserr::accessDenied);
  if (!mapped.exists || hasWildcards(mapped.name())) return fail(r, doserr::fileNotFound);
  std::optional<host::FileInfo> info = host::fileInfo(mapped.host);
  if (!info) return fail(r, doserr::fileNotFound);
  // Read-only has to be tested here: a POSIX host decides on removal by the directory's
  // permissions and would delete a write-protected file.
  if (info->directory || info->readOnly) return fail(r, doserr::accessDenied);
  finishHost(r, host::removeFile(mapped.host));
}

void attributes(DosState& s, Regs& r) {
  MappedPath mapped = mapFile(s, nameAt(s, r.ds, r.dx));
  if (mapped.error) return fail(r, mapped.error);
  if (r.al() > 1) return fail(r, doserr::invalidFunction);
  if (isCommandCom(mapped)) {
    if (r.al() == 1) return fail(r, doserr::accessDenied);
    r.cx = r.ax = attr::readOnly;
    return succeed(r);
  }
  std::optional<host::FileInfo> info;
  if (mapped.exists) info = host::fileInfo(mapped.host);
  if (!info) return fail(r, doserr::fileNotFound);
  // A query reports only the directory and read-only bits, in CX and again in AX: a
  // write-protected directory gives 11h.
  if (r.al() == 0) {
    r.cx =
        uint16_t((info->directory ? attr::directory : 0) | (info->readOnly ? attr::readOnly : 0));
    r.ax = r.cx;
    return succeed(r);
  }
  if (info->directory || (r.cx & (attr::volume | attr::directory)))
    return fail(r, doserr::accessDenied);
  // Clearing the bit in CX makes the file writable again; bits the host cannot hold are accepted
  // and ignored.
  finishHost(r, host::setReadOnly(mapped.host, r.cx & attr::readOnly));
}

void duplicate(DosState& s, Regs& r) {
  std::shared_ptr<OpenFile> file = s.handles.get(r.bx);
  if (!file) return fail(r, doserr::invalidHandle);
  // Both handles share one OpenFile, and with it the host descriptor, so a seek through one also
  // moves the other.
  std::optional<uint16_t> handle = s.handles.add(file, s.currentPsp);
  if (!handle) return fail(r, doserr::tooManyFiles);
  r.ax = *handle;
  succeed(r);
}

void forceDuplicate(DosState& s, Regs& r) {
  finish(r, s.handles.duplicateInto(r.bx, r.cx, s.currentPsp) ? 0 : doserr::invalidHandle);
}

void rename(DosState& s, Regs& r) {
  MappedPath from = mapFile(s, nameAt(s, r.ds, r.dx));
  if (from.error) return fail(r, from.error);
  if (from.isRoot() || deviceNamed(from.name()) || isCommandCom(from))
    return fail(r, doserr::accessDenied);
  if (!from.exists) return fail(r, doserr::fileNotFound);
  MappedPath to = mapFile(s, nameAt(s, r.es, r.di));
  if (to.error) return fail(r, to.error);
  // An existing target is refused here because a POSIX rename would silently replace it.
  // Directories are not excluded, so they can be renamed too.
  if (to.isRoot() || to.exists || deviceNamed(to.name()) || isCommandCom(to))
    return fail(r, doserr::accessDenied);
  if (hasWildcards(to.name())) return fail(r, doserr::pathNotFound);
  finishHost(r, host::renamePath(from.host, to.host));
}

void fileTime(DosState& s, Regs& r) {
  std::shared_ptr<OpenFile> file = s.handles.get(r.bx);
  if (!file) return fail(r, doserr::invalidHandle);
  if (r.al() > 1) return fail(r, doserr::invalidFunction);
  bool hostFile = file->device == DosDevice::none && file->fd >= 0;
  if (r.al() == 1) {
    // DX holds the date and CX the time, the order of the DosStamp fields. For devices and
    // COMMAND.COM setting a time succeeds without effect.
    if (hostFile) return finishHost(r, host::setModifiedTime(file->fd, secondsOf({r.dx, r.cx})));
    return succeed(r);
  }
  // The current time is the fallback and what devices report. A host file gives its own
  // modification time, and the virtual COMMAND.COM borrows that of the drive's root directory, so
  // its stamp does not change with each query.
  int64_t when = host::secondsSinceEpoch();
  if (hostFile) when = host::modifiedTime(file->fd).value_or(when);
  if (!hostFile && file->device == DosDevice::none)
    if (auto root = host::fileInfo(s.drives.root())) when = root->modified;
  DosStamp stamp = dosStampOf(when);
  r.cx = stamp.time;
  r.dx = stamp.date;
  succeed(r);
}

}  // namespace dosfn

}  // namespace pc
