#include "tools/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sqz {

namespace {

namespace fs = std::filesystem;

// Enough links for any sane chain; a longer one is a loop.
constexpr int kMaxLinks = 40;

// The file a path finally names: symbolic links followed, even to a target
// that does not exist yet.
bool resolveLinks(fs::path path, fs::path& target, std::string& error) {
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) {
      target = path;
      return true;
    }
    fs::path next = fs::read_symlink(path, ec);
    if (ec) {
      error = "cannot read the link: " + ec.message();
      return false;
    }
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  error = "too many levels of symbolic links";
  return false;
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(size_t(n));
  }
  return true;
}

std::string reason(int error) {
  if (error == ENOSPC || error == EDQUOT) return "disk full";
  return std::strerror(error);
}

mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool writeInPlace(const fs::path& target, std::span<const uint8_t> bytes, int& failure) {
  int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    failure = errno;
    return false;
  }
  bool ok = writeAll(fd, bytes);
  failure = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  return ok;
}

// Holds back the signals that end a run while the scratch file exists, so
// that an interrupted write leaves no scratch file behind: a signal that
// comes meanwhile takes effect once the scratch file is renamed or removed.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~TerminationSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void flushDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename made lasting; nothing to do if it fails
  ::close(fd);
}

}  // namespace

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  struct stat old {};
  bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    error = path + ": is a directory";
    return false;
  }
  int failure = 0;
  if (exists && !S_ISREG(old.st_mode)) {
    if (writeInPlace(path, bytes, failure)) return true;
    error = path + ": cannot be written: " + reason(failure);
    return false;
  }
  fs::path target;
  if (!resolveLinks(path, target, error)) {
    error = path + ": cannot be written: " + error;
    return false;
  }

  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string scratch = (dir / ("." + target.filename().string() + ".sqz-XXXXXX")).string();
  TerminationSignalsHeld held;
  int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot be written: " + reason(errno);
    return false;
  }
  if (exists) {
    // Only root may give a file away; a file that cannot keep its owner
    // gets the one who writes it, as an editor's save would.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
      (void)!::fchown(fd, old.st_uid, old.st_gid);
  }
  bool ok = ::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) == 0 &&
            writeAll(fd, bytes) && ::fsync(fd) == 0;
  failure = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(scratch.c_str(), target.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(scratch.c_str());
    error = path + ": cannot be written: " + reason(failure) +
            (exists ? "; the file is left as it was" : "");
    return false;
  }
  flushDirectory(dir);
  return true;
}

}  // namespace sqz
