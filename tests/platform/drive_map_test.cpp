#include "platform/host/drive_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

class DriveMapTest : public ::testing::Test {
 protected:
  DriveMapTest() : drives(dir.path()) {
    std::filesystem::create_directories(dir.path() + "/Sub/deeper");
    touch("ReadMe.TXT");
    touch("Sub/Inner.dat");
    touch("ABC");
    touch("abc");
    touch("plain");
  }
  void touch(const std::string& relative) { std::ofstream(dir.path() + "/" + relative) << "x"; }
  std::string host(const std::string& relative) const { return dir.path() + "/" + relative; }

  testing::TempDir dir;
  DriveMap drives;
};

TEST_F(DriveMapTest, NamesMatchWhateverTheirCaseWithEitherSeparator) {
  for (const char* name :
       {"C:\\SUB\\INNER.DAT", "c:/sub/inner.dat", "\\Sub/INNER.Dat", "sub\\inner.dat"}) {
    MappedPath p = drives.map(name);
    EXPECT_EQ(p.error, 0) << name;
    EXPECT_TRUE(p.exists) << name;
    EXPECT_EQ(p.host, host("Sub/Inner.dat")) << name;
  }
  EXPECT_EQ(drives.map("readme.txt").host, host("ReadMe.TXT"));
}

TEST_F(DriveMapTest, AnExactMatchWinsOverOneInAnotherCase) {
  EXPECT_EQ(drives.map("ABC").host, host("ABC"));
  EXPECT_EQ(drives.map("abc").host, host("abc"));
  // Neither is exact: the first in byte order.
  EXPECT_EQ(drives.map("Abc").host, host("ABC"));
}

TEST_F(DriveMapTest, AMissingEntryGetsItsNameInLowerCase) {
  MappedPath p = drives.map("C:\\SUB\\NEWFILE.TXT");
  EXPECT_EQ(p.error, 0);
  EXPECT_FALSE(p.exists);
  EXPECT_EQ(p.host, host("Sub/newfile.txt"));
  EXPECT_EQ(p.hostDirectory, host("Sub"));
}

TEST_F(DriveMapTest, PathsThatCannotBeMappedGiveDosErrors) {
  struct Case {
    const char* path;
    uint16_t error;
  } cases[] = {
      {"C:\\NOWHERE\\FILE.TXT", doserr::pathNotFound},
      {"C:\\PLAIN\\FILE.TXT", doserr::pathNotFound},  // a file is no directory
      {"A:\\FILE.TXT", doserr::invalidDrive},
      {"D:FILE", doserr::invalidDrive},
      {"", doserr::pathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(drives.map(c.path).error, c.error) << c.path;
}

TEST_F(DriveMapTest, DotDotStopsAtTheDriveRoot) {
  EXPECT_EQ(drives.map("C:\\..\\..\\PLAIN").host, host("plain"));
  EXPECT_EQ(drives.map("C:\\SUB\\DEEPER\\..\\..\\PLAIN").host, host("plain"));
  EXPECT_TRUE(drives.map("C:\\..").isRoot());
  EXPECT_EQ(drives.map("C:\\SUB\\.\\INNER.DAT").host, host("Sub/Inner.dat"));
}

TEST_F(DriveMapTest, TrailingDotsAreDropped) {
  EXPECT_EQ(drives.map("PLAIN.").host, host("plain"));
}

TEST_F(DriveMapTest, TheCurrentDirectoryIsSeenInDosNamesAndHostPaths) {
  EXPECT_EQ(drives.currentDirectory(), "");
  EXPECT_EQ(drives.hostCurrentDirectory(), dir.path());
  ASSERT_EQ(drives.changeDirectory("sub\\DEEPER"), 0);
  EXPECT_EQ(drives.currentDirectory(), "SUB\\DEEPER");
  EXPECT_EQ(drives.hostCurrentDirectory(), host("Sub/deeper"));
  EXPECT_EQ(drives.map("NEW.TXT").host, host("Sub/deeper/new.txt"));
  EXPECT_EQ(drives.map("..\\INNER.DAT").host, host("Sub/Inner.dat"));
  EXPECT_EQ(drives.fullDosName("..\\inner.dat"), "C:\\SUB\\INNER.DAT");

  EXPECT_EQ(drives.changeDirectory("\\PLAIN"), doserr::pathNotFound);
  EXPECT_EQ(drives.changeDirectory("\\MISSING"), doserr::pathNotFound);
  EXPECT_EQ(drives.changeDirectory("A:\\"), doserr::invalidDrive);
  EXPECT_EQ(drives.currentDirectory(), "SUB\\DEEPER");  // unchanged by the failures
  ASSERT_EQ(drives.changeDirectory("C:\\"), 0);
  EXPECT_EQ(drives.currentDirectory(), "");
}

TEST(DriveMapRoot, TheDefaultRootIsTheHostRoot) {
  DriveMap drives("/");
  EXPECT_EQ(drives.map("C:\\TMP").host, "/tmp");
  EXPECT_EQ(drives.map("C:\\").host, "/");
}

}  // namespace
}  // namespace pc
