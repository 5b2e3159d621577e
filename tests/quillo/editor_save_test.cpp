// Saving the text: the bytes written, the backup, and failures that leave
// what is on the disk as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

using Files = std::map<std::string, std::string>;
using testing::EditorMachine;

// These tests save with EditorSaveFile and compare the disk with a map of path to content, so a
// leftover scratch file or a lost backup fails the comparison. hostFiles lays out the disk and
// editing gives the editor a name, a text and the modified flag. A save that works returns 0 and
// clears the flag; one that fails returns a nonzero code and leaves it set. The fault tests put a
// handler in front of DOS interrupt 21h to make one kind of call go wrong during the save.
class EditorSave : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m.init(), 0); }

  // The editor holds `text` under `name`, changed since it was loaded.
  void editing(const char* name, const char* text) {
    EditorSetFileName(m.editor, name);
    m.setText(text);
    // Set last, so nothing the two calls above do to the flags matters. The assignment also drops
    // other flags.
    m.editor.flags = editorFlag::modified;
  }
  void hostFiles(const Files& files) {
    for (const auto& [path, content] : files) {
      // "v1.0/readme" needs the directory "v1.0" first; "doc.hls" has an empty parent and needs
      // none.
      std::filesystem::path parent = std::filesystem::path(path).parent_path();
      if (!parent.empty()) m.hostMkdir(parent.string());
      m.hostWrite(path, content);
    }
  }

  EditorMachine m;
};

TEST_F(EditorSave, WritesTheTextAndOneCtrlZ) {
  m.hostWrite("doc.hls", "a\r\nb\r\n");
  ASSERT_EQ(EditorLoadFile(m.editor, "doc.hls"), 0);
  ASSERT_EQ(m.editor.text[m.editor.textLength], 0);
  m.editor.flags = editorFlag::modified;

  EXPECT_EQ(EditorSaveFile(m.editor, false), 0);
  // The inner parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(m.files(), (Files{{"doc.hls", "a\r\nb\r\n\x1A"}}));
  EXPECT_FALSE(EditorModified(m.editor));
  EXPECT_EQ(m.text(), "a\r\nb\r\n") << "the text itself is unchanged";
}

TEST_F(EditorSave, AnEmptyTextIsJustTheCtrlZ) {
  editing("C:\\EMPTY.HLS", "");
  // A backup is asked for, but with no old file there is nothing to keep, so just the one file
  // appears.
  EXPECT_EQ(EditorSaveFile(m.editor, true), 0);
  EXPECT_EQ(m.files(), (Files{{"empty.hls", "\x1A"}}));
}

struct BackupCase {
  const char* what;
  const char* name;
  bool makeBackup;
  // Both are the complete disk, so `after` also says which files must be gone.
  Files before, after;
};
void PrintTo(const BackupCase& c, std::ostream* os) {
  *os << c.what;
}

class EditorSaveBackup : public EditorSave, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(EditorSaveBackup, KeepsThePreviousVersionUnderTheBackupName) {
  const BackupCase& c = GetParam();
  hostFiles(c.before);
  editing(c.name, "new");
  EXPECT_EQ(EditorSaveFile(m.editor, c.makeBackup), 0);
  EXPECT_EQ(m.files(), c.after);
  EXPECT_FALSE(EditorModified(m.editor));
  // The scratch and backup names used on the way must not end up as the editor's file name.
  EXPECT_EQ(EditorFileName(m.editor), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorSaveBackup,
    ::testing::Values(
        BackupCase{"extension_replaced_old_backup_replaced",
                   "C:\\DOC.HLS",
                   true,
                   {{"doc.hls", "old"}, {"doc.bak", "older"}},
                   {{"doc.hls", "new\x1A"}, {"doc.bak", "old"}}},
        BackupCase{"no_extension_gets_one",
                   "C:\\README",
                   true,
                   {{"readme", "old"}},
                   {{"readme", "new\x1A"}, {"readme.bak", "old"}}},
        BackupCase{"dot_in_a_directory_does_not_count",
                   "C:\\V1.0\\README",
                   true,
                   {{"v1.0/readme", "old"}},
                   {{"v1.0/readme", "new\x1A"}, {"v1.0/readme.bak", "old"}}},
        BackupCase{"no_old_file_no_backup", "C:\\NEW.HLS", true, {}, {{"new.hls", "new\x1A"}}},
        BackupCase{"a_backup_file_saved_over_itself",
                   "C:\\DOC.BAK",
                   true,
                   {{"doc.bak", "old"}},
                   {{"doc.bak", "new\x1A"}}},
        BackupCase{"without_backup_the_old_backup_stays",
                   "C:\\DOC.HLS",
                   false,
                   {{"doc.hls", "old"}, {"doc.bak", "older"}},
                   {{"doc.hls", "new\x1A"}, {"doc.bak", "older"}}},
        BackupCase{"scratch_files_of_an_ended_run_go",
                   "C:\\DOC.HLS",
                   true,
                   {{"doc.hls", "old"}, {"doc.$$$", "half a text"}, {"doc.$$1", "old"}},
                   {{"doc.hls", "new\x1A"}, {"doc.bak", "old"}}},
        BackupCase{"every_scratch_name_left_by_ended_runs",
                   "C:\\DOC.HLS",
                   true,
                   {{"doc.hls", "old"},
                    {"doc.$$$", "half"},
                    {"doc.$$1", "old"},
                    {"doc.$$2", "half"},
                    {"doc.$$3", "old"},
                    {"doc.$$4", "half"},
                    {"doc.$$5", "old"},
                    {"doc.$$6", "half"},
                    {"doc.$$7", "old"},
                    {"doc.$$8", "half"},
                    {"doc.$$9", "old"}},
                   {{"doc.hls", "new\x1A"}, {"doc.bak", "old"}}},
        BackupCase{
            "names_of_the_other_files_stay",
            "C:\\DOC.HLS",
            true,
            {{"doc.hls", "old"}, {"doc.$00", "help"}, {"doc.txt", "txt"}},
            {{"doc.hls", "new\x1A"}, {"doc.bak", "old"}, {"doc.$00", "help"}, {"doc.txt", "txt"}}}),
    [](const auto& info) { return std::string(info.param.what); });

unsigned modeOf(const std::string& path) {
  // status follows links, so for a symbolic link this gives the target's bits.
  return unsigned(std::filesystem::status(path).permissions() & std::filesystem::perms::mask);
}

// What the host knows a file by stays: the spelling of its name (the backup
// is spelled alike), its permission bits, a symbolic link that leads to it.
TEST_F(EditorSave, TheFileKeepsItsHostNameAndTheBackupIsSpelledAlike) {
  hostFiles({{"NOTE.HLS", "old"}, {"Mixed.Hls", "old mixed"}});
  editing("C:\\NOTE.HLS", "new");
  EXPECT_EQ(EditorSaveFile(m.editor, true), 0);
  editing("C:\\MIXED.HLS", "new mixed");
  EXPECT_EQ(EditorSaveFile(m.editor, true), 0);
  // The backup's extension follows the case of the old one: HLS gives BAK, while the mixed Hls
  // gives bak.
  EXPECT_EQ(m.files(), (Files{{"NOTE.HLS", "new\x1A"},
                              {"NOTE.BAK", "old"},
                              {"Mixed.Hls", "new mixed\x1A"},
                              {"Mixed.bak", "old mixed"}}));
}

TEST_F(EditorSave, APrivateFileStaysPrivate) {
  m.hostWrite("secret.hls", "old");
  m.hostWrite("secret.bak", "older, readable by all");
  std::filesystem::permissions(m.hostPath("secret.hls"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write);
  // The old backup is more open than the file. The new backup must take 0600 from the file it was
  // made of, not 0644 from the backup it replaces, or the private text would become readable by
  // others.
  std::filesystem::permissions(m.hostPath("secret.bak"), std::filesystem::perms(0644));
  editing("C:\\SECRET.HLS", "new");
  EXPECT_EQ(EditorSaveFile(m.editor, true), 0);
  EXPECT_EQ(m.files(), (Files{{"secret.hls", "new\x1A"}, {"secret.bak", "old"}}));
  EXPECT_EQ(modeOf(m.hostPath("secret.hls")), 0600u);
  EXPECT_EQ(modeOf(m.hostPath("secret.bak")), 0600u);
}

TEST_F(EditorSave, WritesThroughASymbolicLink) {
  m.hostMkdir("real");
  m.hostWrite("real/text.hls", "old");
  // The target is relative to the link's own directory, here the root of the machine's disk.
  std::filesystem::create_symlink("real/text.hls", m.hostPath("L.HLS"));
  editing("C:\\L.HLS", "new");
  EXPECT_EQ(EditorSaveFile(m.editor, true), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(m.hostPath("L.HLS")));
  EXPECT_EQ(m.hostRead("real/text.hls"), "new\x1A");
  // The backup is a plain file beside the link and named after it, not one in "real" beside the
  // target.
  EXPECT_FALSE(std::filesystem::is_symlink(m.hostPath("L.BAK")));
  EXPECT_EQ(m.files(), (Files{{"L.BAK", "old"}, {"real/text.hls", "new\x1A"}}))
      << "no other file (the link itself is not listed)";
}

TEST_F(EditorSave, ALinkToAFileNotMadeYetMakesThatFile) {
  m.hostMkdir("real");
  // The link dangles until the save. A save that replaced the link with a plain file would fail
  // both checks below.
  std::filesystem::create_symlink("real/new.hls", m.hostPath("L.HLS"));
  editing("C:\\L.HLS", "new");
  EXPECT_EQ(EditorSaveFile(m.editor, true), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(m.hostPath("L.HLS")));
  EXPECT_EQ(m.files(), (Files{{"real/new.hls", "new\x1A"}}));
}

// One DOS call of the save goes wrong, as a full disk, a bad sector or a
// locked directory would make it.
enum class Fault { refuse, shortWrite, failAfterDoing };

struct FaultCase {
  const char* what;
  // The DOS function number, as the save puts it in AH.
  uint8_t function;
  Fault fault;
  int expected;
  // Which calls of that function fail; none: all of them.
  std::function<bool(const pc::Memory&, const pc::Regs&)> matches;
};
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.what;
}

// The call that gives the old file the second name it becomes the backup by.
bool namesTheOldFile(const pc::Memory& memory, const pc::Regs& r) {
  // For a rename, DS:DX points to the present name and ES:DI to the new one, so this matches calls
  // that move the old file away.
  return memory.asciiz(r.ds, r.dx) == "C:\\DOC.HLS";
}
// The rename that puts the new text in place.
bool renamesTheNewTextIntoPlace(const pc::Memory& memory, const pc::Regs& r) {
  // The target alone would also match a rename that puts the old file back, so the scratch
  // extension of the source is checked too.
  return memory.asciiz(r.es, r.di) == "C:\\DOC.HLS" && memory.asciiz(r.ds, r.dx).ends_with(".$$$");
}

void injectFault(pc::Pc& pc, const FaultCase& c) {
  // Must be read before setVector; afterwards it would be the new handler, which would then call
  // itself without end.
  pc::FarPtr dos = pc.vector(0x21);
  // The old vector and the case are copied because the handler runs after this function has
  // returned.
  pc.setVector(0x21, pc.addHandler([&pc, dos, c](pc::Regs& r) {
    // Calls that aren't meant to fail go on to DOS unchanged. An empty `matches` tests as false
    // here, so each call of the function is hit.
    if (r.ah() != c.function || (c.matches && !c.matches(pc.memory(), r)))
      return pc.callFar(dos, r);
    switch (c.fault) {
      case Fault::refuse:
        // DOS isn't called at all: the caller sees the carry flag and an error code in AX, and
        // nothing has happened on the disk.
        r.ax = pc::doserr::accessDenied;
        r.setCarry(true);
        break;
      case Fault::shortWrite:
        // Asks DOS for one byte less, 10 instead of 11 for example. The call then succeeds without
        // carry, as on a full disk, so the save can notice it only by comparing the count returned
        // in AX.
        r.cx = uint16_t(r.cx - 1);
        pc.callFar(dos, r);
        break;
      case Fault::failAfterDoing:
        // The handle really is closed before the error is reported, so the test leaves no file
        // open.
        pc.callFar(dos, r);
        r.ax = pc::doserr::invalidHandle;
        r.setCarry(true);
        break;
    }
  }));
}

class EditorSaveFault : public EditorSave, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(EditorSaveFault, LeavesTheDiskAsItWasAndReportsIt) {
  // With a backup already there, a failed save must bring back or leave alone both files, not just
  // the document.
  Files before{{"doc.hls", "old\r\n"}, {"doc.bak", "older\r\n"}};
  hostFiles(before);
  editing("C:\\DOC.HLS", "new text\r\n");
  // Installed after the disk is laid out, so it can affect only the save.
  injectFault(m.pc(), GetParam());

  EXPECT_EQ(EditorSaveFile(m.editor, true), GetParam().expected);
  EXPECT_EQ(m.files(), before);
  EXPECT_TRUE(EditorModified(m.editor));
  EXPECT_EQ(m.text(), "new text\r\n");
}

// Code 1 stands for a file that can't be created or renamed, 2 for a failed or short write and 3
// for a failed close. Both 0x56 cases fail the same function and differ only in which rename
// `matches` picks: the first stops before the old file has moved, the second when the new text is
// about to take its name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorSaveFault,
    ::testing::Values(FaultCase{"file_not_created", 0x5B, Fault::refuse, 1, {}},
                      FaultCase{"write_error", 0x40, Fault::refuse, 2, {}},
                      FaultCase{"short_write", 0x40, Fault::shortWrite, 2, {}},
                      FaultCase{"close_fails", 0x3E, Fault::failAfterDoing, 3, {}},
                      FaultCase{"no_backup_can_be_made", 0x56, Fault::refuse, 1, namesTheOldFile},
                      FaultCase{"new_file_cannot_take_the_name", 0x56, Fault::refuse, 1,
                                renamesTheNewTextIntoPlace}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EditorSave, AReadOnlyFileIsNotReplaced) {
  m.hostWrite("doc.hls", "old");
  // On a POSIX host, renaming over a file needs write permission for the directory, not for the
  // file, so the read-only bits alone would not prevent the replacement.
  std::filesystem::permissions(m.hostPath("doc.hls"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  editing("C:\\DOC.HLS", "new");
  EXPECT_EQ(EditorSaveFile(m.editor, true), 1);
  EXPECT_EQ(m.files(), (Files{{"doc.hls", "old"}}));
  EXPECT_TRUE(EditorModified(m.editor));
}

TEST_F(EditorSave, NamesThatCannotBeCreated) {
  m.hostMkdir("sub");
  // Among these are a directory that doesn't exist, a wildcard in the name and a name already
  // taken by a directory.
  for (const char* name : {"C:\\NODIR\\X.HLS", "C:\\A?.HLS", "C:\\SUB", ""}) {
    SCOPED_TRACE(name);
    editing(name, "text");
    EXPECT_EQ(EditorSaveFile(m.editor, true), 1);
    EXPECT_TRUE(EditorModified(m.editor));
  }
  // files() lists no directories, so "sub" doesn't count. An empty map also shows that no scratch
  // file was left behind.
  EXPECT_EQ(m.files(), Files{});
  EXPECT_TRUE(std::filesystem::is_directory(m.hostPath("sub")));
}

TEST_F(EditorSave, ADeviceTakesTheTextStraight) {
  editing("C:\\NUL", "text");
  EXPECT_EQ(EditorSaveFile(m.editor, true), 0);
  // A device gets neither a scratch file nor a backup, and the save still counts as done and
  // clears the flag.
  EXPECT_EQ(m.files(), Files{});
  EXPECT_FALSE(EditorModified(m.editor));
}

TEST_F(EditorSave, AFullTextIsSavedWhole) {
  std::string text(m.editor.capacity, 'z');
  editing("C:\\FULL.TXT", "");
  m.setText(text);
  EXPECT_EQ(EditorSaveFile(m.editor, false), 0);
  // The file is one byte longer than the capacity: the Ctrl-Z must go out even when the text fills
  // its area.
  EXPECT_EQ(m.hostRead("full.txt"), text + "\x1A");
}

}  // namespace
}  // namespace quillo
