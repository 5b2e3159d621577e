// Watches of host directories: a watcher made after another has gone sees
// only its own directories' changes, whatever the one before left queued.
#include "platform/host/directory_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/dos_test_machine.h"

namespace pc::host {
namespace {

void touch(const std::filesystem::path& file) {
  std::ofstream(file) << "x";
}

TEST(DirectoryWatch, ALaterWatcherSeesNothingOfTheOneBefore) {
  testing::TempDir first, second;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      DirectoryWatch before;
      ASSERT_TRUE(before.usable());
      ASSERT_GE(before.watch(first.path()), 0);
      // Left queued, and the watch left in place, when the watcher goes.
      touch(std::filesystem::path(first.path()) / ("old" + std::to_string(round)));
    }
    DirectoryWatch after;
    ASSERT_TRUE(after.usable());
    const int watch = after.watch(second.path());
    ASSERT_GE(watch, 0);
    EXPECT_TRUE(after.changes().empty());
    touch(std::filesystem::path(first.path()) / ("late" + std::to_string(round)));
    touch(std::filesystem::path(second.path()) / ("new" + std::to_string(round)));
    std::vector<DirectoryChange> seen = after.changes();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DirectoryChange::Kind::added);
    EXPECT_EQ(seen[0].watch, watch);
    EXPECT_EQ(seen[0].name, "new" + std::to_string(round));
  }
}

}  // namespace
}  // namespace pc::host
