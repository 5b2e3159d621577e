/*
 * Checks the translation between DOS paths on drive C: and host files, in both directions,
 * together with the current directory that relative paths start from. Most tests share a fixture
 * with a small tree that includes case twins; the others set up their own root or directory. A map
 * remembers the short names it has handed out, so an earlier lookup can decide what a later one
 * returns, and the order of lookups and host changes is part of what is tested. The last tests
 * change directories behind the map's back and expect it to notice.
 */
#include "platform/drive_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/dos.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

// The twins ABC and abc need a host file system that tells case apart. The tree is made after the
// map is constructed, so every test also relies on the map seeing entries that came later.
class DriveMapTest : public ::testing::Test {
 protected:
  DriveMapTest() : drives(dir.path()) {
    // Sub has to exist before touch("Sub/Inner.dat"), because an ofstream does not create
    // directories and would fail without a word.
    std::filesystem::create_directories(dir.path() + "/Sub/deeper");
    touch("ReadMe.TXT");
    touch("Sub/Inner.dat");
    touch("ABC");
    touch("abc");
    touch("plain");
  }
  void touch(const std::string& relative) { std::ofstream(dir.path() + "/" + relative) << "x"; }
  std::string host(const std::string& relative) const { return dir.path() + "/" + relative; }

  // Declared before drives because members are constructed in this order, and drives is built from
  // dir.path().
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

TEST_F(DriveMapTest, OfCaseTwinsTheFirstHasTheNameAndTheOtherAShortName) {
  // "ABC" sorts before "abc" by bytes, so it owns the plain name, and any spelling of that name
  // leads to it, even "Abc", which matches neither twin exactly.
  for (const char* name : {"ABC", "abc", "Abc"}) EXPECT_EQ(drives.map(name).host, host("ABC"));
  EXPECT_EQ(drives.map("ABC~1").host, host("abc"));
  EXPECT_EQ(drives.map("abc~1").host, host("abc"));
}

TEST_F(DriveMapTest, ATwinKeepsItsShortNameWhenTheFirstGoes) {
  // This lookup hands out ABC~1 while both twins exist. Without it, "abc" would be alone at the
  // next lookup and would take the plain name ABC.
  ASSERT_EQ(drives.map("ABC~1").host, host("abc"));
  std::filesystem::remove(host("ABC"));
  MappedPath gone = drives.map("ABC");
  EXPECT_FALSE(gone.exists);
  EXPECT_EQ(gone.host, host("ABC"));  // made again as it was, never onto "abc"
  EXPECT_EQ(drives.map("ABC~1").host, host("abc"));
  touch("ABC");
  EXPECT_EQ(drives.map("ABC").host, host("ABC"));
}

TEST_F(DriveMapTest, NamesDosCannotHoldAreReachedThroughTheirShortNames) {
  std::filesystem::create_directory(host("My Documents"));
  touch("My Documents/averyverylongname.hls");
  touch("My Documents/averyverylongtext.hls");
  touch("My Documents/AVERYV~1.HLS");  // a real 8.3 name keeps its name
  touch("S\xC3\xB6nne.hls");
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"MYDOCU~1\\AVERYV~1.HLS", "My Documents/AVERYV~1.HLS"},
      {"mydocu~1\\averyv~2.hls", "My Documents/averyverylongname.hls"},
      {"C:\\MYDOCU~1\\AVERYV~3.HLS", "My Documents/averyverylongtext.hls"},
      {"S_NNE~1.HLS", "S\xC3\xB6nne.hls"},
      // A name that is no DOS name at all is a host name.
      {"My Documents\\averyverylongname.hls", "My Documents/averyverylongname.hls"},
  };
  // The real AVERYV~1.HLS occupies number 1, so the long names get 2 and 3 in sorted order:
  // "...name" before "...text". Directories go by the same rule, and both parts of a path match in
  // either case.
  for (const Case& c : cases) {
    MappedPath p = drives.map(c.dos);
    EXPECT_TRUE(p.exists) << c.dos;
    EXPECT_EQ(p.host, host(c.host)) << c.dos;
  }
  ASSERT_EQ(drives.changeDirectory("MYDOCU~1"), 0);
  EXPECT_EQ(drives.currentDirectory(), "MYDOCU~1");
  EXPECT_EQ(drives.map("AVERYV~2.HLS").host, host("My Documents/averyverylongname.hls"));
}

TEST_F(DriveMapTest, HostPathsHaveDosNames) {
  std::filesystem::create_directory(host("My Documents"));
  touch("My Documents/my help.hls");
  touch("x.hls");
  touch("X.HLS");
  // The absolute host paths below must give full names from the root even with SUB as the current
  // directory.
  ASSERT_EQ(drives.changeDirectory("SUB"), 0);
  struct Case {
    std::string hostPath;
    std::optional<std::string> dos;
  } cases[] = {
      {host("My Documents/my help.hls"), "C:\\MYDOCU~1\\MYHELP~1.HLS"},
      {host("x.hls"), "C:\\X~1.HLS"},
      {host("X.HLS"), "C:\\X.HLS"},
      {host("Sub/Inner.dat"), "C:\\SUB\\INNER.DAT"},
      {host("missing.hls"), std::nullopt},
      {"/proc/self/status", std::nullopt},  // off the drive
  };
  for (const Case& c : cases) EXPECT_EQ(drives.dosNameOfHostPath(c.hostPath), c.dos) << c.hostPath;
}

// A missing last part is no error, since a caller may be about to create it. Only the new name is
// put in lower case; the directory before it keeps the host's spelling, "Sub".
TEST_F(DriveMapTest, AMissingEntryGetsItsNameInLowerCase) {
  MappedPath p = drives.map("C:\\SUB\\NEWFILE.TXT");
  EXPECT_EQ(p.error, 0);
  EXPECT_FALSE(p.exists);
  EXPECT_EQ(p.host, host("Sub/newfile.txt"));
  EXPECT_EQ(p.hostDirectory, host("Sub"));
}

// Here it is a directory on the way that is missing or is a plain file, which is an error, unlike
// a missing last part. Drives other than C: are refused before any name matters.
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
  // A relative name starts from the current directory, and a new file's host path is built there:
  // Sub/deeper/new.txt.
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

// Runs in another host working directory, and comes back.
class InDirectory {
 public:
  // The working directory belongs to the whole process, so it has to be restored even when an
  // ASSERT leaves the test early. As a local it is also undone before the fixture removes the
  // tree.
  explicit InDirectory(const std::string& path) : back_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InDirectory() { std::filesystem::current_path(back_); }

 private:
  std::filesystem::path back_;
};

TEST_F(DriveMapTest, RelativeHostPathsStayRelativeBelowTheWorkingDirectory) {
  std::filesystem::create_directory(host("Sub/my dir"));
  touch("Sub/my dir/my help.hls");
  InDirectory in(host("Sub"));
  // A map takes its current directory from the host's working directory when it is constructed, so
  // this one has to be made after the change. The fixture's own map was made before it.
  DriveMap started(dir.path());
  ASSERT_EQ(started.currentDirectory(), "SUB");
  EXPECT_EQ(started.dosNameOfHostPath("my dir/my help.hls"), "MYDIR~1\\MYHELP~1.HLS");
  EXPECT_EQ(started.dosNameOfHostPath("./Inner.dat"), "INNER.DAT");
  // The file lies above the working directory, so the answer is a full name from the root and not
  // one with "..".
  EXPECT_EQ(started.dosNameOfHostPath("../ReadMe.TXT"), "C:\\README.TXT");
  EXPECT_EQ(started.dosNameOfHostPath("."), ".");
}

TEST_F(DriveMapTest, AWorkingDirectoryTooDeepForDos) {
  // Eight levels of eight characters: 71 characters as a DOS path, seven fit.
  std::string deep = dir.path();
  std::string dos;
  for (int i = 0; i < 8; ++i) {
    deep += "/level" + std::to_string(i) + "ab";
    dos += (dos.empty() ? "" : "\\") + std::string("LEVEL") + std::to_string(i) + "AB";
  }
  std::filesystem::create_directories(deep);
  std::ofstream(deep + "/x.hls") << "x";
  InDirectory in(deep);

  DriveMap chosen(dir.path(), true);
  ASSERT_TRUE(chosen.startProblem());
  EXPECT_NE(chosen.startProblem()->find("63"), std::string::npos) << *chosen.startProblem();

  DriveMap unchosen(dir.path(), false);
  EXPECT_FALSE(unchosen.startProblem());
  EXPECT_EQ(unchosen.currentDirectory(), "");
  // The current directory is the root, yet X.HLS is found in the deep directory: without a chosen
  // root the drive begins at the working directory. current_path() is compared and not "deep",
  // because the system resolves links on the way to the temporary directory.
  EXPECT_EQ(unchosen.map("X.HLS").host, std::filesystem::current_path().string() + "/x.hls");
  EXPECT_TRUE(unchosen.map("X.HLS").exists);

  // Nor can DOS's current directory go that deep.
  DriveMap drive(dir.path());
  // Cutting at the last backslash leaves seven levels: 7 * 8 characters and 6 separators make 62,
  // within the 63 that DOS allows.
  ASSERT_EQ(drive.changeDirectory(dos.substr(0, dos.rfind('\\'))), 0);
  EXPECT_EQ(drive.changeDirectory(dos), doserr::pathNotFound);
}

TEST(DriveMapRoot, TheDefaultRootIsTheHostRoot) {
  DriveMap drives("/");
  // Joining the root and a name with "/" without care would give "//tmp" here.
  EXPECT_EQ(drives.map("C:\\TMP").host, "/tmp");
  EXPECT_EQ(drives.map("C:\\").host, "/");
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

// A map that keeps the directories it knows and one that reads them at every
// call must name every entry alike through any changes, made by anybody.
TEST(DriveMapKnownDirectories, FollowTheHostsChangesAsReadingAgainWould) {
  testing::TempDir dir;
  const std::string d = dir.path();
  auto touch = [&](const std::string& name) { std::ofstream(d + "/" + name) << "x"; };
  DriveMap keeping(d), reading(d);
  reading.keepKnownDirectories(false);
  // Both maps are asked at every step, so they hand out their short names at the same moments; a
  // look at only one of them could make the names differ for good. The ASSERT on the sizes leaves
  // only this lambda, and keeps the loop from indexing past the end of b.
  auto same = [&](const std::string& step) {
    const std::vector<NamedEntry> a = keeping.entries(d), b = reading.entries(d);
    ASSERT_EQ(a.size(), b.size()) << step;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].host, b[i].host) << step;
      EXPECT_EQ(a[i].dos, b[i].dos) << step << ": " << a[i].host;
    }
  };
  same("empty");
  // A look after each file makes numbers follow the order of creation and not the sorted order, as
  // the names already handed out must hold.
  for (const char* name : {"averyverylongname.hls", "averyverylongtext.hls", "ABC", "abc",
                           "with space.txt", "plain", ".hidden", "S\xC3\xB6nne.hls"}) {
    touch(name);
    same(std::string("made ") + name);
  }
  std::filesystem::remove(d + "/ABC");
  same("the first twin went");
  touch("ABC");
  same("the first twin is back");
  std::filesystem::remove(d + "/averyverylongname.hls");
  same("a short name went");
  // It shortens to AVERYV as well, but must not inherit the number of the file just removed, so
  // the keeping map has to remember names that are gone.
  touch("averyverylongnumber.hls");
  same("a new long name beside the name that went");
  touch("averyverylongname.hls");
  same("the long name is back");
  std::filesystem::rename(d + "/plain", d + "/AVERYV~1.HLS");
  same("renamed onto a short name that is handed out");
  std::filesystem::create_directory(d + "/sub");
  same("a directory");
  // Many changes between two looks, and through DOS names.
  for (int i = 0; i < 300; ++i) touch("generated-file-" + std::to_string(i) + ".html");
  same("three hundred files");
  // Steps of three from 0 to 297 remove 100 files, leaving gaps among the numbers handed out.
  for (int i = 0; i < 300; i += 3)
    std::filesystem::remove(d + "/generated-file-" + std::to_string(i) + ".html");
  same("a third of them went");
  EXPECT_EQ(keeping.map("GENERA~2.HTM").host, reading.map("GENERA~2.HTM").host);
}

TEST(DriveMapKnownDirectories, ADirectoryReplacedUnderTheSameNameIsReadAgain) {
  testing::TempDir dir;
  const std::string d = dir.path();
  std::filesystem::create_directory(d + "/site");
  std::ofstream(d + "/site/old.txt") << "x";
  DriveMap drives(d);
  // This lookup makes the directory known. After the rename and the new mkdir the path is the same
  // but the directory is another one, so knowledge tied to the path alone would still find
  // OLD.TXT.
  ASSERT_TRUE(drives.map("SITE\\OLD.TXT").exists);
  std::filesystem::rename(d + "/site", d + "/gone");
  std::filesystem::create_directory(d + "/site");
  std::ofstream(d + "/site/new.txt") << "x";
  EXPECT_FALSE(drives.map("SITE\\OLD.TXT").exists);
  EXPECT_TRUE(drives.map("SITE\\NEW.TXT").exists);
  // The parent renamed: the old path names nothing known any more.
  std::filesystem::rename(d + "/gone", d + "/again");
  EXPECT_TRUE(drives.map("AGAIN\\OLD.TXT").exists);
}

}  // namespace
}  // namespace pc
