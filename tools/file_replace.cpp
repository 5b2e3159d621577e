#include "tools/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/host/file_replace.h"

namespace sqz {

namespace {

namespace fs = std::filesystem;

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
  // The scratch file lies beside the name given; the replacement follows a
  // symbolic link to the file it leads to, which keeps its permission bits
  // and owner.
  fs::path given(path);
  fs::path dir = given.parent_path().empty() ? fs::path(".") : given.parent_path();
  std::string scratch = (dir / ("." + given.filename().string() + ".sqz-XXXXXX")).string();
  TerminationSignalsHeld held;
  int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot be written: " + reason(errno);
    return false;
  }
  bool ok = (exists || ::fchmod(fd, newFileMode()) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
  failure = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && (failure = pc::host::putInPlace(scratch, path)) != 0) ok = false;
  if (!ok) {
    ::unlink(scratch.c_str());
    error = path + ": cannot be written: " + reason(failure) +
            (exists ? "; the file is left as it was" : "");
    return false;
  }
  return true;
}

}  // namespace sqz
