// The host file calls behind the DOS file services: POSIX open, read, write,
// seek and directory operations, with failures given as DOS error numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc::host {

struct FileInfo {
  bool directory = false;
  bool readOnly = false;  // no write permission for us
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since the epoch
};

// The DOS error number for a host errno.
uint16_t dosErrorOf(int hostError);

// What stat() says about a path (following symbolic links); nothing when it
// does not exist or cannot be looked at.
std::optional<FileInfo> fileInfo(const std::string& path);
// The entries of a directory except "." and "..", in no particular order;
// empty when it cannot be read.
std::vector<std::string> directoryNames(const std::string& path);
bool isExecutableFile(const std::string& path);

enum class Access { read, write, readWrite };
enum class Creation {
  openExisting,  // fails when missing
  truncate,      // creates or empties
  exclusive,     // fails when it exists
};

// A host file descriptor, or a DOS error number.
struct Opened {
  int fd = -1;
  uint16_t error = 0;
};
// `readOnly` gives a file that is created the read-only attribute.
Opened openFile(const std::string& path, Access access, Creation creation, bool readOnly = false);
void closeFile(int fd);

// The byte count, or -1 with the DOS error in `error`.
int64_t readFile(int fd, void* buffer, size_t n, uint16_t& error);
// A full disk gives the count written so far, even 0, and no error.
int64_t writeFile(int fd, const void* buffer, size_t n, uint16_t& error);
enum class SeekFrom { start, current, end };
int64_t seekFile(int fd, int64_t offset, SeekFrom from, uint16_t& error);
// Cuts or extends the file to `length` bytes; DOS error or 0.
uint16_t truncateFile(int fd, uint64_t length);
std::optional<int64_t> modifiedTime(int fd);
uint16_t setModifiedTime(int fd, int64_t seconds);

// DOS error or 0 for each.
uint16_t makeDirectory(const std::string& path);
uint16_t removeDirectory(const std::string& path);
uint16_t removeFile(const std::string& path);
uint16_t renamePath(const std::string& from, const std::string& to);
uint16_t setReadOnly(const std::string& path, bool readOnly);

// Local calendar time, for DOS dates and times.
struct CalendarTime {
  int year = 1980, month = 1, day = 1;  // month 1-12
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;  // 0 = Sunday
};
CalendarTime localTime(int64_t secondsSinceEpoch);
int64_t secondsSinceEpoch();
// Seconds since the epoch of a local calendar time (weekday ignored).
int64_t fromLocalTime(const CalendarTime& t);

}  // namespace pc::host
