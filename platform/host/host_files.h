// The host file calls behind the DOS file services: POSIX open, read, write,
// seek and directory operations. Failures are the host's errno values (0 for
// none); the PC turns them into DOS error numbers.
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

// What stat() says about a path (following symbolic links); nothing when it
// does not exist or cannot be looked at.
std::optional<FileInfo> fileInfo(const std::string& path);
// The entries of a directory except "." and "..", in no particular order;
// empty when it cannot be read.
std::vector<std::string> directoryNames(const std::string& path);
bool isExecutableFile(const std::string& path);
// The path with every symbolic link and "." and ".." resolved; nothing when
// it does not exist.
std::optional<std::string> realPath(const std::string& path);
std::optional<std::string> workingDirectory();

enum class Access { read, write, readWrite };
enum class Creation {
  openExisting,  // fails when missing
  truncate,      // creates or empties
  exclusive,     // fails when it exists
};

// A host file descriptor, or the errno value (EISDIR for a path that is no
// regular file).
struct Opened {
  int fd = -1;
  int error = 0;
};
// `readOnly` gives a file that is created the read-only attribute.
Opened openFile(const std::string& path, Access access, Creation creation, bool readOnly = false);
void closeFile(int fd);

// The byte count, or -1 with the errno value in `error`.
int64_t readFile(int fd, void* buffer, size_t n, int& error);
// A full disk gives the count written so far, even 0, and no error.
int64_t writeFile(int fd, const void* buffer, size_t n, int& error);
enum class SeekFrom { start, current, end };
int64_t seekFile(int fd, int64_t offset, SeekFrom from, int& error);
// Cuts or extends the file to `length` bytes; errno value or 0.
int truncateFile(int fd, uint64_t length);
std::optional<int64_t> modifiedTime(int fd);
int setModifiedTime(int fd, int64_t seconds);

// The errno value or 0 for each.
int makeDirectory(const std::string& path);
int removeDirectory(const std::string& path);
int removeFile(const std::string& path);
int renamePath(const std::string& from, const std::string& to);
int setReadOnly(const std::string& path, bool readOnly);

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
