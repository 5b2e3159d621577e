// Drive and directory, clock, interrupt vectors, version, DTA and
// file-control-block parsing.
#include "platform/dos_fcb.h"
#include "platform/dos_path.h"
#include "platform/dos_services.h"
#include "platform/drive_map.h"
#include "platform/host/host_files.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr uint8_t kDriveC = 2;         // 0-based, as 0Eh and 19h count
constexpr uint8_t kLogicalDrives = 3;  // A:, B: and C:
constexpr uint8_t kDosMajor = 5, kDosMinor = 0;
constexpr size_t kFcbTextLimit = 256;    // bytes of text 29h looks at
constexpr size_t kDirectoryBuffer = 64;  // 47h fills a 64-byte buffer

// A directory path for 39h, 3Ah, 3Bh: the mapped path, or the DOS error.
MappedPath directoryPath(DosState& s, Regs& r) {
  MappedPath mapped = s.drives.map(nameAt(s, r.ds, r.dx));
  // These calls report a drive other than C: as a missing path.
  if (mapped.error == doserr::invalidDrive) mapped.error = doserr::pathNotFound;
  return mapped;
}

}  // namespace

namespace dosfn {

void selectDrive(DosState&, Regs& r) {
  r.setAl(kLogicalDrives);  // only C: exists; selecting another changes nothing
}

void currentDrive(DosState&, Regs& r) {
  r.setAl(kDriveC);
}

void setDta(DosState& s, Regs& r) {
  s.dta = {r.ds, r.dx};
}

void getDta(DosState& s, Regs& r) {
  r.es = s.dta.segment;
  r.bx = s.dta.offset;
}

void setVector(DosState& s, Regs& r) {
  s.pc.setVector(r.al(), {r.ds, r.dx});
}

void getVector(DosState& s, Regs& r) {
  FarPtr v = s.pc.vector(r.al());
  r.es = v.segment;
  r.bx = v.offset;
}

void version(DosState&, Regs& r) {
  // The major number goes in AL and the minor in AH, so 5.0 gives AX=0005h.
  r.ax = uint16_t(kDosMajor | (kDosMinor << 8));
  r.bx = 0;
  r.cx = 0;
}

void breakFlag(DosState& s, Regs& r) {
  if (r.al() == 0x00) {
    r.setDl(s.breakChecking ? 1 : 0);
  } else if (r.al() == 0x01) {
    s.breakChecking = r.dl() != 0;
  } else {
    r.setAl(0xFF);
  }
}

void getDate(DosState&, Regs& r) {
  host::CalendarTime t = host::localTime(host::secondsSinceEpoch());
  r.cx = uint16_t(t.year);
  r.setDh(uint8_t(t.month));
  r.setDl(uint8_t(t.day));
  r.setAl(uint8_t(t.weekday));
}

void getTime(DosState& s, Regs& r) {
  // The time comes from the PC's own clock, while getDate asks the host. For example, 3723450 ms
  // gives 1 h, 2 min, 3 s and 45 hundredths.
  uint64_t ms = s.pc.timeOfDayMs();
  r.setCh(uint8_t(ms / 3600000));
  r.setCl(uint8_t(ms / 60000 % 60));
  r.setDh(uint8_t(ms / 1000 % 60));
  r.setDl(uint8_t(ms / 10 % 100));
}

void parseFileName(DosState& s, Regs& r) {
  std::string text;
  // The offset is cut to 16 bits, so text near the end of the segment goes on at its start.
  for (size_t i = 0; i < kFcbTextLimit; ++i)
    text.push_back(char(s.memory.byte(r.ds, uint16_t(r.si + i))));
  FcbFields fields;
  // The fields already in the caller's block are loaded first, so that whatever the parser leaves
  // alone is written back unchanged.
  s.memory.read(r.es, r.di, fields.data(), fields.size());
  FcbParseResult result = parseFcbName(text, r.al(), fields);
  s.memory.write(r.es, r.di, fields.data(), fields.size());
  r.si = uint16_t(r.si + result.consumed);
  r.setAl(result.status);
}

void makeDirectory(DosState& s, Regs& r) {
  MappedPath mapped = directoryPath(s, r);
  if (mapped.error) return fail(r, mapped.error);
  // An existing name is refused whether it is a file or a directory.
  if (mapped.exists || mapped.isRoot()) return fail(r, doserr::accessDenied);
  finishHost(r, host::makeDirectory(mapped.host));
}

void removeDirectory(DosState& s, Regs& r) {
  MappedPath mapped = directoryPath(s, r);
  if (mapped.error) return fail(r, mapped.error);
  if (!mapped.exists) return fail(r, doserr::pathNotFound);
  if (mapped.isRoot()) return fail(r, doserr::accessDenied);
  std::optional<host::FileInfo> info = host::fileInfo(mapped.host);
  if (!info || !info->directory) return fail(r, doserr::pathNotFound);
  std::string current = s.drives.hostCurrentDirectory();
  // Neither the current directory nor one above it may go. With /c/a/b current, removing /c/a
  // matches the prefix "/c/a/"; the added slash keeps /c/a/bc from counting as below /c/a/b.
  if (current == mapped.host || current.rfind(mapped.host + "/", 0) == 0)
    return fail(r, doserr::currentDirectory);
  finishHost(r, host::removeDirectory(mapped.host));
}

void changeDirectory(DosState& s, Regs& r) {
  uint16_t error = s.drives.changeDirectory(nameAt(s, r.ds, r.dx));
  // Error 0 passes through unchanged and makes finish() report success.
  finish(r, error == doserr::invalidDrive ? doserr::pathNotFound : error);
}

void currentDirectory(DosState& s, Regs& r) {
  // DL counts from 1 here, with 0 for the current drive, so C: is 3 although kDriveC is 2.
  if (r.dl() != 0 && r.dl() != kDriveC + 1) return fail(r, doserr::invalidDrive);
  std::string dir = s.drives.currentDirectory();
  // At most 63 characters are kept, which leaves room for the zero byte in the caller's 64. At the
  // root the text is empty and only the zero is stored.
  if (dir.size() >= kDirectoryBuffer) dir.resize(kDirectoryBuffer - 1);
  s.memory.write(r.ds, r.si, dir.data(), dir.size());
  s.memory.setByte(r.ds, uint16_t(r.si + dir.size()), 0);
  r.ax = 0x0100;
  succeed(r);
}

}  // namespace dosfn

}  // namespace pc
