// Changes to host directories as the kernel reports them (inotify): the
// names that appeared in or left a watched directory, in the order they
// happened, whoever made them. The kernel queues a change before the call
// that made it returns, so a change made before changes() is called is in
// its answer. With the identity of a directory (device, inode, modification
// time) a caller can tell a directory that was replaced, or changed where
// no event reaches us (a network file system), from one it knows.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pc::host {

struct DirectoryIdentity {
  uint64_t device = 0, inode = 0;
  int64_t modifiedNs = 0;
  friend bool operator==(const DirectoryIdentity&, const DirectoryIdentity&) = default;
};
// Nothing when the path is no directory.
std::optional<DirectoryIdentity> directoryIdentity(const std::string& path);

struct DirectoryChange {
  enum class Kind : uint8_t {
    added,    // `name` appeared (created, moved in, linked)
    removed,  // `name` went (deleted, moved out)
    lost,     // the watch ended (the directory went) or changes were dropped:
              // nothing known of the directory holds any more
  };
  Kind kind = Kind::lost;
  int watch = -1;  // -1 with lost: every watch
  std::string name;
};

class DirectoryWatch {
 public:
  DirectoryWatch();
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  bool usable() const { return fd_ >= 0; }
  // A watch on the directory's names; -1 when there can be none. The same
  // directory reached by another path gives the same watch.
  int watch(const std::string& path);
  void unwatch(int watch);
  // The changes reported since the last call, without waiting.
  std::vector<DirectoryChange> changes();

 private:
  int fd_ = -1;
  std::set<int> watches_;
};

}  // namespace pc::host
