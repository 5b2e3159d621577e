// A write onto a full disk: DOS reports it by a short count, not an error,
// whether part of the bytes went or none. Needs a small file system of its
// own; skipped where mounting is not allowed.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/platform/dos_test_machine.h"

namespace pc::testing {
namespace {

TEST(DosDiskFull, AWriteThatDoesNotFitIsShort) {
  DosMachine m;
  m.hostMkdir("small");
  if (mount("tmpfs", m.hostPath("small").c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  int handle = m.create("SMALL\\FULL.TXT");
  ASSERT_GE(handle, 0);
  const std::string chunk(6000, 'x');
  int total = 0;
  for (int i = 0; i < 3; ++i) total += m.write(handle, chunk);
  EXPECT_EQ(total, 16384) << "as much as fits, and no error";
  EXPECT_EQ(m.write(handle, chunk), 0) << "nothing fits: a count of 0, no error";
  EXPECT_EQ(m.close(handle), 0);
  EXPECT_EQ(m.hostRead("small/full.txt").size(), 16384u);
  umount(m.hostPath("small").c_str());
}

}  // namespace
}  // namespace pc::testing
