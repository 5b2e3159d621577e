/*
 * Wraps POSIX file, directory and clock calls so that failures come back as values: an empty
 * optional, an errno value, or -1 with the errno value in `error`. openFile() hands out
 * descriptors of regular files alone, and the read, write, seek, truncate and time calls work on
 * such a descriptor until closeFile(). The calls that take a path stand by themselves, and nothing
 * is remembered here from one call to the next.
 */
#include "platform/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace pc::host {

namespace {

// Either test is enough: mode 0444 is read-only even where access() would grant a write, and mode
// 0644 is read-only when the file belongs to somebody else.
bool readOnlyMode(const std::string& path, mode_t mode) {
  // Root may write anything; the permission bits still say what the user meant.
  return (mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// A write that finds the disk full, or the file at its size limit.
bool diskFull(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

}  // namespace

std::optional<FileInfo> fileInfo(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  FileInfo info;
  info.directory = S_ISDIR(st.st_mode);
  info.readOnly = readOnlyMode(path, st.st_mode);
  info.size = info.directory ? 0 : uint64_t(st.st_size);
  info.modified = int64_t(st.st_mtime);
  return info;
}

std::vector<std::string> directoryNames(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    // Copied at once, since the next readdir() may overwrite the entry.
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(dir);
  return names;
}

// Directories carry execute bits too (there they allow searching), hence the test for a regular
// file.
bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

Opened openFile(const std::string& path, Access access, Creation creation, bool readOnly) {
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case Access::read:
      flags |= O_RDONLY;
      break;
    case Access::write:
      flags |= O_WRONLY;
      break;
    case Access::readWrite:
      flags |= O_RDWR;
      break;
  }
  if (creation == Creation::truncate) flags |= O_CREAT | O_TRUNC;
  if (creation == Creation::exclusive) flags |= O_CREAT | O_EXCL;
  // The mode counts only when this call creates the file, and the umask is taken off it. 0444
  // binds later opens: the descriptor returned here can still write to the file just created.
  int fd = open(path.c_str(), flags, readOnly ? 0444 : 0666);
  if (fd < 0) return {-1, errno};
  struct stat st {};
  // Asked of the descriptor, not the path, so the answer is about the very file that was opened. A
  // directory can be opened for reading and is turned away here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {-1, EISDIR};
  }
  return {fd, 0};
}

void closeFile(int fd) {
  if (fd >= 0) close(fd);
}

// Returns 0 at end of file. `error` is set only on failure, so a caller must clear it beforehand.
int64_t readFile(int fd, void* buffer, size_t n, int& error) {
  ssize_t got;
  do got = read(fd, buffer, n);
  while (got < 0 && errno == EINTR);
  if (got < 0) error = errno;
  return got;
}

// Goes on after short writes until all `n` bytes are out. If 600 of 1000 bytes are written and the
// next write finds the disk full, the result is 600 with `error` untouched; with EIO instead it is
// 600 and `error` holds EIO. EIO on the very first write gives -1.
int64_t writeFile(int fd, const void* buffer, size_t n, int& error) {
  size_t done = 0;
  const char* p = static_cast<const char*>(buffer);
  while (done < n) {
    ssize_t put = write(fd, p + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      // DOS tells of a full disk by a short count (possibly 0), not an error.
      if (diskFull(errno)) return int64_t(done);
      error = errno;
      return done ? int64_t(done) : -1;
    }
    done += size_t(put);
  }
  return int64_t(done);
}

int64_t seekFile(int fd, int64_t offset, SeekFrom from, int& error) {
  int whence = from == SeekFrom::start ? SEEK_SET : from == SeekFrom::current ? SEEK_CUR : SEEK_END;
  // A position past the end is accepted, and the file grows only when something is written there;
  // one before the start fails.
  off_t at = lseek(fd, off_t(offset), whence);
  if (at < 0) error = errno;
  return int64_t(at);
}

int truncateFile(int fd, uint64_t length) {
  return ftruncate(fd, off_t(length)) == 0 ? 0 : errno;
}

std::optional<int64_t> modifiedTime(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return int64_t(st.st_mtime);
}

int setModifiedTime(int fd, int64_t seconds) {
  // The first entry is the access time, which UTIME_OMIT leaves alone.
  timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), 0}};
  return futimens(fd, times) == 0 ? 0 : errno;
}

int makeDirectory(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int removeDirectory(const std::string& path) {
  return rmdir(path.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) {
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

// An existing file at `to` is replaced without an error, as rename(2) does.
int renamePath(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Setting turns 0644 into 0444. Clearing moves each read bit to the write place beside it, so 0444
// becomes 0666 and 0440 becomes 0660; the owner's write bit is set in either case.
int setReadOnly(const std::string& path, bool readOnly) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  mode_t mode = st.st_mode & 07777;
  // Clearing read-only gives write permission wherever there is read permission.
  mode = readOnly ? mode_t(mode & ~0222) : mode_t(mode | ((mode & 0444) >> 1) | 0200);
  return chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

CalendarTime localTime(int64_t secondsSinceEpoch) {
  time_t t = time_t(secondsSinceEpoch);
  tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_wday};
}

int64_t secondsSinceEpoch() {
  return int64_t(time(nullptr));
}

int64_t fromLocalTime(const CalendarTime& t) {
  tm local{};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  // -1 lets the C library work out whether summer time held at that moment; a fixed 0 would put
  // summer times an hour off.
  local.tm_isdst = -1;
  return int64_t(mktime(&local));
}

std::optional<std::string> realPath(const std::string& path) {
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) return std::nullopt;
  return std::string(buf);
}

std::optional<std::string> workingDirectory() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return std::nullopt;
  return std::string(buf);
}

}  // namespace pc::host
