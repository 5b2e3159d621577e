#include "platform/host/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "platform/host/host_files.h"

namespace pc::host {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; the host's answer, as close() gives it.
  int closeNow() {
    int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path leads to after every symbolic link on the way, even when
// that file does not exist yet; the path itself when it is no link; nothing
// for links that go round in a circle.
std::optional<std::string> followLinks(std::string path) {
  constexpr int kMostLinks = 40;  // as the kernel allows
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || size_t(n) == sizeof target) return std::nullopt;
    std::string next(target, size_t(n));
    path = next[0] == '/' ? next : directoryOf(path) + "/" + next;
  }
  return std::nullopt;
}

// A rename is only as lasting as the directory that records it.
void commitDirectory(const std::string& path) {
  int fd = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Every byte of one open file into another; the host error or 0.
int copyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(to, buffer + done, size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return errno;
      done += put;
    }
  }
}

// Every byte of the file `from` into the open file `out`, given the
// permission bits `mode` and written through to the disk. The host error or 0.
int copyInto(const std::string& from, int out, mode_t mode) {
  Descriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  if (int error = copyBytes(in.get(), out)) return error;
  if (fchmod(out, mode) != 0) return errno;  // past the umask
  return fsync(out) == 0 ? 0 : errno;
}

// A complete copy of `from` as the new file `to`; nothing of it is left when
// it fails. The host error or 0.
int copyFile(const std::string& from, const std::string& to, mode_t mode) {
  Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (out.get() < 0) return errno;
  int error = copyInto(from, out.get(), mode);
  if (out.closeNow() != 0 && !error) error = errno;
  if (error) unlink(to.c_str());
  return error;
}

// The new file takes over what the old one had besides its content. The
// owner can only be handed on by root (or when it is ours already); a file
// of someone else that we may write then becomes ours, as with any editor
// that saves by renaming.
void takeOverIdentity(const std::string& source, const struct stat& old) {
  [[maybe_unused]] int owned = chown(source.c_str(), old.st_uid, old.st_gid);
  chmod(source.c_str(), old.st_mode & 07777);
}

// Across file systems: the content is copied next to the target under a
// hidden name, and that name is renamed over the target.
int replaceByCopy(const std::string& source, const std::string& target, mode_t mode) {
  std::string temporary = directoryOf(target) + "/." + lastName(target) + ".XXXXXX";
  Descriptor out(mkostemp(temporary.data(), O_CLOEXEC));
  if (out.get() < 0) return errno;
  int error = copyInto(source, out.get(), mode);
  if (out.closeNow() != 0 && !error) error = errno;
  if (!error && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    unlink(temporary.c_str());
    return error;
  }
  unlink(source.c_str());
  return 0;
}

}  // namespace

int putInPlace(const std::string& source, const std::string& target) {
  std::optional<std::string> destination = followLinks(target);
  if (!destination) return ELOOP;
  struct stat old {};
  bool replacing = stat(destination->c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return EISDIR;
  if (replacing) takeOverIdentity(source, old);
  if (rename(source.c_str(), destination->c_str()) != 0) {
    if (errno != EXDEV) return errno;
    struct stat fresh {};
    if (stat(source.c_str(), &fresh) != 0) return errno;
    if (int error = replaceByCopy(source, *destination, (replacing ? old : fresh).st_mode & 07777))
      return error;
  }
  commitDirectory(*destination);
  return 0;
}

int addName(const std::string& existing, const std::string& added) {
  if (linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, added.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    commitDirectory(added);
    return 0;
  }
  int error = errno;
  // Where the host has no hard links for this file, a copy does the same job.
  if (error != EXDEV && error != EPERM && error != EMLINK && error != ENOTSUP && error != ENOSYS)
    return error;
  struct stat st {};
  if (stat(existing.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EISDIR;
  if ((error = copyFile(existing, added, st.st_mode & 07777))) return error;
  commitDirectory(added);
  return 0;
}

int commitFile(int fd) {
  int result;
  do result = fsync(fd);
  while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace pc::host
