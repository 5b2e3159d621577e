/*
 * Sets up the state shared by the DOS functions and converts host values into the forms DOS
 * programs expect. Memory, console and arena are all built on the one Pc passed in. Host errno
 * values become DOS error numbers, and file times travel both ways between epoch seconds and
 * packed date and time words in local time.
 */
#include "platform/dos_state.h"

#include <cerrno>

#include "platform/host/host_files.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

DosState::DosState(Pc& pc, DriveMap& drives)
    : pc(pc),
      memory(pc.memory()),
      drives(drives),
      console(pc),
      arena(pc.memory(), layout::firstBlock, layout::memoryTop) {}

uint16_t dosErrorOf(int hostError) {
  switch (hostError) {
    case 0:
      return 0;
    case ENOENT:
      return doserr::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return doserr::pathNotFound;
    case EEXIST:
      return doserr::fileExists;
    case EMFILE:
    case ENFILE:
      return doserr::tooManyFiles;
    case EBADF:
      return doserr::invalidHandle;
    case ENOMEM:
      return doserr::notEnoughMemory;
    case EINVAL:  // a seek before the start
      return doserr::invalidFunction;
    case ENOSPC:
    case EDQUOT:
      return doserr::diskFull;
    default:  // EACCES, EPERM, EISDIR, EROFS, ENOTEMPTY, EBUSY ...
      return doserr::accessDenied;
  }
}

std::string nameAt(const DosState& s, uint16_t segment, uint16_t offset) {
  return s.memory.asciiz(segment, offset, 128);
}

DosStamp dosStampOf(int64_t secondsSinceEpoch) {
  host::CalendarTime t = host::localTime(secondsSinceEpoch);
  if (t.year < 1980) t = {};
  // The year has seven bits counted from 1980, so 2107 (1980 + 127) is the last that fits. 17 May
  // 2024 packs as 44, 5 and 17, giving 58B1h; halving the seconds drops an odd one.
  if (t.year > 2107) t = {2107, 12, 31, 23, 59, 58, 0};
  return {uint16_t(((t.year - 1980) << 9) | (t.month << 5) | t.day),
          uint16_t((t.hour << 11) | (t.minute << 5) | (t.second / 2))};
}

int64_t secondsOf(DosStamp stamp) {
  host::CalendarTime t;
  t.year = 1980 + (stamp.date >> 9);
  t.month = (stamp.date >> 5) & 0x0F;
  t.day = stamp.date & 0x1F;
  t.hour = stamp.time >> 11;
  t.minute = (stamp.time >> 5) & 0x3F;
  t.second = (stamp.time & 0x1F) * 2;
  return host::fromLocalTime(t);
}

}  // namespace pc
