#include "platform/host/directory_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace pc::host {

namespace {

constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                 IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Closing an inotify instance waits for the kernel's grace period (some
// milliseconds), which a process that boots PC after PC would pay each time:
// instances without watches wait here for the next watcher instead. A forked
// process leaves its parent's instances alone, since both would read their
// events.
class IdleInstances {
 public:
  int take() {
    std::lock_guard lock(mutex_);
    if (owner_ != ::getpid()) {
      idle_.clear();
      owner_ = ::getpid();
    }
    if (idle_.empty()) return inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const int fd = idle_.back();
    idle_.pop_back();
    return fd;
  }
  void give(int fd) {
    std::lock_guard lock(mutex_);
    if (owner_ == ::getpid() && idle_.size() < kKept) {
      idle_.push_back(fd);
      return;
    }
    ::close(fd);
  }

 private:
  static constexpr size_t kKept = 8;
  std::mutex mutex_;
  pid_t owner_ = ::getpid();
  std::vector<int> idle_;
};

IdleInstances& idleInstances() {
  static IdleInstances* instances = new IdleInstances;  // outlives every watcher
  return *instances;
}

// Reads and drops whatever the instance has queued.
void drain(int fd) {
  alignas(inotify_event) std::array<char, 4096> buffer;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
  }
}

}  // namespace

std::optional<DirectoryIdentity> directoryIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return DirectoryIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino),
                           int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

DirectoryWatch::DirectoryWatch() : fd_(idleInstances().take()) {}

DirectoryWatch::~DirectoryWatch() {
  if (fd_ < 0) return;
  // The next watcher starts with no watch and nothing queued: removing a
  // watch queues its last event before the call returns.
  for (int watch : watches_) inotify_rm_watch(fd_, watch);
  drain(fd_);
  idleInstances().give(fd_);
}

int DirectoryWatch::watch(const std::string& path) {
  if (fd_ < 0) return -1;
  const int watch = inotify_add_watch(fd_, path.c_str(), kNameEvents);
  if (watch >= 0) watches_.insert(watch);
  return watch;
}

void DirectoryWatch::unwatch(int watch) {
  if (fd_ < 0 || watch < 0) return;
  inotify_rm_watch(fd_, watch);
  watches_.erase(watch);
}

std::vector<DirectoryChange> DirectoryWatch::changes() {
  std::vector<DirectoryChange> found;
  if (fd_ < 0) return found;
  alignas(inotify_event) std::array<char, 64 * 1024> buffer;
  for (;;) {
    ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + sizeof event;
      at += ssize_t(sizeof event + event.len);
      DirectoryChange change;
      change.watch = event.wd;
      if (event.mask & IN_Q_OVERFLOW) {
        change.watch = -1;
      } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        change.kind = DirectoryChange::Kind::added;
        change.name = std::string(name, strnlen(name, event.len));
      } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
        change.kind = DirectoryChange::Kind::removed;
        change.name = std::string(name, strnlen(name, event.len));
      }
      found.push_back(std::move(change));
    }
  }
  return found;
}

}  // namespace pc::host
