// Rename replacing (5601h), a second name (5602h) and commit (68h): the host
// file a name stands for keeps its spelling, permissions and links, and no
// name is ever without a complete file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "tests/platform/dos_test_machine.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;

// The old name goes in at DS:DX and the new one at ES:DI. Both lie in the scratch segment, the
// second 0x0100 bytes after the first, so an old name with its closing zero has to fit in 256
// bytes or the second putText overwrites its end. The result is 0 or the DOS error from AX.
uint16_t renameCall(DosMachine& m, uint16_t ax, const std::string& from, const std::string& to) {
  m.putText(DosMachine::nameOffset, from);
  m.putText(DosMachine::secondNameOffset, to);
  Regs r;
  r.ax = ax, r.ds = DosMachine::scratch, r.dx = DosMachine::nameOffset;
  r.es = DosMachine::scratch, r.di = DosMachine::secondNameOffset;
  return DosMachine::errorOf(m.call(r));
}
uint16_t replace(DosMachine& m, const std::string& from, const std::string& to) {
  return renameCall(m, 0x5601, from, to);
}
uint16_t addName(DosMachine& m, const std::string& from, const std::string& to) {
  return renameCall(m, 0x5602, from, to);
}

// The names in drive C:'s root, sorted.
std::vector<std::string> hostNames(const DosMachine& m) {
  std::vector<std::string> names;
  // Subdirectories are left out. The host lists entries in no fixed order, so the names are
  // sorted, by bytes: capitals come before small letters.
  for (const auto& entry : fs::directory_iterator(m.dir.path()))
    if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// lstat does not follow a symbolic link, so a link would give its own mode and not its target's.
// The mask drops the file type bits; a missing file gives 0.
unsigned modeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

TEST(DosReplace, AnExistingNameIsReplacedAndKeepsItsSpellingAndPermissions) {
  DosMachine m;
  m.hostWrite("NOTE.HLS", "old");
  // Narrower than a new file's mode under the usual umask, so the 0600 at the end shows the
  // permissions passing from the replaced file to the new content.
  fs::permissions(m.hostPath("NOTE.HLS"), fs::perms::owner_read | fs::perms::owner_write);
  m.hostWrite("note.$$$", "new");
  EXPECT_EQ(replace(m, "NOTE.$$$", "NOTE.HLS"), 0);
  EXPECT_EQ(hostNames(m), (std::vector<std::string>{"NOTE.HLS"}));
  EXPECT_EQ(m.hostRead("NOTE.HLS"), "new");
  EXPECT_EQ(modeOf(m.hostPath("NOTE.HLS")), 0600u);
}

TEST(DosReplace, ASymbolicLinkStaysAndTheFileItLeadsToIsReplaced) {
  DosMachine m;
  m.hostMkdir("real");
  m.hostWrite("real/target.hls", "old");
  fs::create_symlink("real/target.hls", m.hostPath("L.HLS"));
  m.hostWrite("l.$$$", "new");
  EXPECT_EQ(replace(m, "L.$$$", "L.HLS"), 0);
  // A plain rename(2) onto L.HLS would put the new file in the link's place and leave the target
  // with "old".
  EXPECT_TRUE(fs::is_symlink(m.hostPath("L.HLS")));
  EXPECT_EQ(m.hostRead("real/target.hls"), "new");
  EXPECT_FALSE(m.hostExists("l.$$$"));
}

TEST(DosReplace, ANewNameIsSpelledLikeTheFileThatTakesIt) {
  DosMachine m;
  m.hostWrite("NOTE.$$1", "old");
  m.hostWrite("new.$$$", "x");
  EXPECT_EQ(replace(m, "NOTE.$$1", "NOTE.BAK"), 0);
  EXPECT_EQ(replace(m, "NEW.$$$", "NEW.HLS"), 0);
  EXPECT_EQ(hostNames(m), (std::vector<std::string>{"NOTE.BAK", "new.hls"}));
}

TEST(DosReplace, ANewNameSpelledLikeItsFileNeverLandsOnACaseTwin) {
  DosMachine m;
  m.hostWrite("SOLAR.HLP", "old upper");
  m.hostWrite("solar.hlp", "old lower");  // SOLAR~1.HLP
  // Of the twins the capital one holds the name SOLAR.HLP, so function 41h deletes that one. The
  // DOS name is then free while the host still has solar.hlp.
  ASSERT_EQ(DosMachine::errorOf(m.callNamed(0x4100, "SOLAR.HLP")), 0);
  m.hostWrite("solar.$$$", "new");
  m.hostWrite("solar.$$1", "second");
  // In the case style of "solar.$$$" the name would be "solar.hlp": the twin.
  EXPECT_EQ(replace(m, "SOLAR.$$$", "SOLAR.HLP"), 0);
  EXPECT_EQ(m.hostRead("solar.hlp"), "old lower");
  EXPECT_EQ(m.hostRead("SOLAR.HLP"), "new");
  ASSERT_EQ(DosMachine::errorOf(m.callNamed(0x4100, "SOLAR.HLP")), 0);
  EXPECT_EQ(addName(m, "SOLAR.$$1", "SOLAR.HLP"), 0);
  EXPECT_EQ(m.hostRead("solar.hlp"), "old lower");
  EXPECT_EQ(m.hostRead("SOLAR.HLP"), "second");
}

TEST(DosReplace, RefusesWhatIsNoPlainFile) {
  DosMachine m;
  m.hostMkdir("dir");
  m.hostWrite("a.txt", "a");
  m.hostWrite("locked.txt", "keep");
  fs::permissions(m.hostPath("locked.txt"), fs::perms::owner_read);
  EXPECT_EQ(replace(m, "A.TXT", "DIR"), doserr::accessDenied);
  // rename(2) asks for write permission on the directory, not on the file it replaces, so this
  // refusal has to come from a look at the file itself.
  EXPECT_EQ(replace(m, "A.TXT", "LOCKED.TXT"), doserr::accessDenied);
  EXPECT_EQ(replace(m, "DIR", "B.TXT"), doserr::accessDenied);
  EXPECT_EQ(replace(m, "NONE.TXT", "B.TXT"), doserr::fileNotFound);
  EXPECT_EQ(replace(m, "A.TXT", "NUL"), doserr::accessDenied);
  EXPECT_EQ(replace(m, "A.TXT", "B?.TXT"), doserr::pathNotFound);
  EXPECT_EQ(replace(m, "A.TXT", "NODIR\\B.TXT"), doserr::pathNotFound);
  EXPECT_EQ(renameCall(m, 0x5603, "A.TXT", "B.TXT"), doserr::invalidFunction);
  EXPECT_EQ(m.hostRead("a.txt"), "a");
  EXPECT_EQ(m.hostRead("locked.txt"), "keep");
}

TEST(DosReplace, ASecondNameKeepsTheFirstAndTheContent) {
  DosMachine m;
  m.hostWrite("NOTE.HLS", "old");
  fs::permissions(m.hostPath("NOTE.HLS"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(addName(m, "NOTE.HLS", "NOTE.$$1"), 0);
  EXPECT_EQ(hostNames(m), (std::vector<std::string>{"NOTE.$$1", "NOTE.HLS"}));
  EXPECT_EQ(m.hostRead("NOTE.$$1"), "old");
  EXPECT_EQ(modeOf(m.hostPath("NOTE.$$1")), 0600u);
  // The first name can now be replaced; the second keeps the old content.
  m.hostWrite("note.$$$", "new");
  // The replacement puts another file behind NOTE.HLS instead of writing into the old one. Were
  // the content overwritten in place, a hard link made by 5602h would read "new" too.
  EXPECT_EQ(replace(m, "NOTE.$$$", "NOTE.HLS"), 0);
  EXPECT_EQ(m.hostRead("NOTE.HLS"), "new");
  EXPECT_EQ(m.hostRead("NOTE.$$1"), "old");
  EXPECT_EQ(addName(m, "NOTE.HLS", "NOTE.$$1"), doserr::accessDenied) << "the name is taken";
  EXPECT_EQ(addName(m, "NONE.HLS", "NONE.$$1"), doserr::fileNotFound);
}

TEST(DosReplace, ASecondNameOfALinkIsAPlainFileWithTheOldContent) {
  DosMachine m;
  m.hostWrite("target.hls", "old");
  fs::create_symlink("target.hls", m.hostPath("l.hls"));
  EXPECT_EQ(addName(m, "L.HLS", "L.$$1"), 0);
  // A hard link to the link itself would be one more symbolic link to target.hls, and l.$$1 would
  // read "new" once the target is replaced.
  EXPECT_FALSE(fs::is_symlink(m.hostPath("l.$$1")));
  m.hostWrite("l.$$$", "new");
  EXPECT_EQ(replace(m, "L.$$$", "L.HLS"), 0);
  EXPECT_EQ(m.hostRead("l.$$1"), "old");
  EXPECT_EQ(m.hostRead("target.hls"), "new");
}

// A symbolic link into another file system, where neither rename(2) nor
// link(2) can reach: the file it leads to is still replaced whole, and a
// second name is a copy. Skipped where mounting is not allowed.
TEST(DosReplace, ALinkIntoAnotherFileSystem) {
  DosMachine m;
  m.hostMkdir("other");
  if (mount("tmpfs", m.hostPath("other").c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  m.hostWrite("other/target.hls", "old");
  fs::permissions(m.hostPath("other/target.hls"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("other/target.hls", m.hostPath("L.HLS"));
  EXPECT_EQ(addName(m, "L.HLS", "L.$$1"), 0);
  m.hostWrite("l.$$$", "new");
  EXPECT_EQ(replace(m, "L.$$$", "L.HLS"), 0);
  EXPECT_TRUE(fs::is_symlink(m.hostPath("L.HLS")));
  EXPECT_EQ(m.hostRead("other/target.hls"), "new");
  EXPECT_EQ(modeOf(m.hostPath("other/target.hls")), 0600u);
  EXPECT_EQ(m.hostRead("L.$$1"), "old");
  EXPECT_EQ(modeOf(m.hostPath("L.$$1")), 0600u);
  EXPECT_FALSE(m.hostExists("l.$$$"));
  // rename(2) works only within one file system, so the new content has to be written out on the
  // target's side first. A temporary file forgotten there would show in this list.
  std::vector<std::string> there;
  for (const auto& entry : fs::directory_iterator(m.hostPath("other")))
    there.push_back(entry.path().filename().string());
  EXPECT_EQ(there, std::vector<std::string>{"target.hls"}) << "no copy left behind";
  // The mount must go before m is destroyed, since TempDir cannot remove a directory that is a
  // mount point. The checks after the mount are EXPECT and not ASSERT, so a failed one still gets
  // here.
  umount(m.hostPath("other").c_str());
}

TEST(DosReplace, CommitAcceptsFilesAndDevices) {
  DosMachine m;
  int file = m.create("A.TXT");
  ASSERT_GE(file, 0);
  ASSERT_EQ(m.write(file, "abc"), 3);
  EXPECT_EQ(DosMachine::errorOf(m.call(0x6800, uint16_t(file))), 0);
  // Read before the handle is closed, so the bytes must have reached the host file without the
  // help of the close.
  EXPECT_EQ(m.hostRead("a.txt"), "abc");
  EXPECT_EQ(DosMachine::errorOf(m.call(0x6800, 1)), 0) << "standard output";
  EXPECT_EQ(DosMachine::errorOf(m.call(0x6800, 17)), doserr::invalidHandle);
  m.close(file);
}

// Name and extension are styled apart: by NOTE.hls, other.bak becomes OTHER.bak. Where the model's
// extension has no letters or is missing, the case of its name part decides: NOTE.$$1 and README
// both give a capital BAK. A model in mixed case, Note.$$1, lends its spelling to the same name
// but gives a lower-case extension, Note.bak.
TEST(HostSpelling, NewNamesTakeTheCaseOfTheirModel) {
  struct Case {
    const char* name;
    const char* model;
    const char* spelled;
  };
  for (const Case& c : {
           Case{"note.bak", "NOTE.HLS", "NOTE.BAK"},
           Case{"note.bak", "note.hls", "note.bak"},
           Case{"note.$$1", "Note.hls", "Note.$$1"},
           Case{"note.bak", "Note.$$1", "Note.bak"},
           Case{"note.bak", "NOTE.$$1", "NOTE.BAK"},
           Case{"readme.bak", "README", "README.BAK"},
           Case{"readme", "README.TXT", "README"},
           Case{"other.bak", "NOTE.hls", "OTHER.bak"},
       })
    EXPECT_EQ(spelledLike(c.name, c.model), c.spelled) << c.name << " like " << c.model;
}

}  // namespace
}  // namespace pc::testing
