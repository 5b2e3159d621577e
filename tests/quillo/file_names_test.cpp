// The workbench's file names: full names of typed names (the editor's and
// compiler's, the file picker's and the command line's), their parts, names
// relative to the current directory and shortened, and the backup name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/dos.h"
#include "platform/drive_map.h"
#include "quillo/files/file_names.h"
#include "quillo/machine.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/quillo/editor_test_machine.h"
#include "tests/quillo/fresh_quillo.h"
#include "tests/quillo/picker_test_machine.h"

namespace quillo {
namespace {

using testing::EditorMachine;
using testing::PickerMachine;

struct ExpandCase {
  const char* name;
  const char* expected;  // with C:\SUB current and ".HLS" as the default extension
};
// googletest finds this function by the argument's type and prints the parameter with it, so a
// failing case is named by its input and not by the raw bytes of two pointers.
void PrintTo(const ExpandCase& c, std::ostream* os) {
  *os << c.name;
}

// Runs each case on a PC of its own with \SUB current. The preparation stands in SetUp because the
// ASSERT macros return from the function they are in, which a constructor does not allow. \SUB has
// to exist on the host before the DOS call can make it current.
class ExpandFileNameTable : public ::testing::TestWithParam<ExpandCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(m.init(), 0);
    m.hostMkdir("sub/deeper");
    m.changeDirectory("\\SUB");
  }
  EditorMachine m;
};

// Both overloads must agree: the first takes the default extension from the editor record, the
// second is handed it and has to borrow DOS memory for the call.
TEST_P(ExpandFileNameTable, GivesTheFullUpperCasePath) {
  EXPECT_EQ(ExpandFileName(m.editor, GetParam().name), GetParam().expected);
  // Measured after the first call, so that the comparison below covers the second overload alone.
  uint16_t freeBefore = m.dos().largestFree();
  EXPECT_EQ(ExpandFileName(GetParam().name, ".HLS"), GetParam().expected)
      << "without an editor record";
  EXPECT_EQ(m.dos().largestFree(), freeBefore) << "the memory for the call is given back";
}

// Only a dot in the last component counts: V1.0\README still gets .HLS, while a lone final dot is
// taken as an extension and stays. A blank ends the name, so foo bar.txt loses its .txt and
// becomes FOO.HLS. Climbing stops at the root: from \SUB, three .. still give C:\FOO.HLS.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandFileNameTable,
    ::testing::Values(
        ExpandCase{"foo", "C:\\SUB\\FOO.HLS"}, ExpandCase{"Foo.Txt", "C:\\SUB\\FOO.TXT"},
        ExpandCase{"deeper\\x", "C:\\SUB\\DEEPER\\X.HLS"}, ExpandCase{"\\foo", "C:\\FOO.HLS"},
        ExpandCase{"c:foo", "C:\\SUB\\FOO.HLS"}, ExpandCase{"c:\\x\\y.z", "C:\\X\\Y.Z"},
        ExpandCase{"foo bar.txt", "C:\\SUB\\FOO.HLS"},
        ExpandCase{"v1.0\\readme", "C:\\SUB\\V1.0\\README.HLS"},
        ExpandCase{"foo.", "C:\\SUB\\FOO."}, ExpandCase{"..\\foo", "C:\\FOO.HLS"},
        ExpandCase{".\\deeper\\..\\foo", "C:\\SUB\\FOO.HLS"},
        ExpandCase{"..\\..\\..\\foo", "C:\\FOO.HLS"}, ExpandCase{"*", "C:\\SUB\\*.HLS"},
        // A drive DOS does not have: its root stands in for its directory.
        ExpandCase{"a:foo", "A:\\FOO.HLS"}, ExpandCase{"", "C:\\SUB\\.HLS"}));

TEST(ExpandFileName, TheNameEndsAtTheFirstStopCharacter) {
  EditorMachine m;
  ASSERT_EQ(m.init(), 0);
  // The literal has 15 characters; the length 16 takes in its closing zero too, so a zero
  // character is tried as a stop as well.
  for (char stop : std::string(" \"+,/;<=>[]|\t\x01\x1F", 16)) {
    // Everything from the stop on is dropped, the .txt included, which is why the default
    // extension appears: ab;cd.txt gives AB.HLS.
    std::string name = std::string("ab") + stop + "cd.txt";
    EXPECT_EQ(ExpandFileName(m.editor, name), "C:\\AB.HLS") << int(stop);
  }
  // Punctuation that DOS allows in a name must come through unchanged and in its place.
  for (char kept : std::string("!#$%&'()-@^_`{}~")) {
    std::string name = std::string("a") + kept + "b";
    EXPECT_EQ(ExpandFileName(m.editor, name), std::string("C:\\A") + kept + "B.HLS") << kept;
  }
}

TEST(ExpandFileName, AtTheRootAndWithoutDefaultExtension) {
  EditorMachine m;
  // An empty default extension adds no dot either. The second call below does not look at the
  // record and uses the extension it is handed.
  ASSERT_EQ(m.init(kStandardBufferSize, ""), 0);
  EXPECT_EQ(ExpandFileName(m.editor, "foo"), "C:\\FOO");
  EXPECT_EQ(ExpandFileName("foo", ".HLS"), "C:\\FOO.HLS");
}

TEST(ExpandFileName, WithoutMemoryForTheCallTheRootStandsIn) {
  EditorMachine m;
  m.hostMkdir("sub");
  m.changeDirectory("\\SUB");
  // Takes the largest free block so that the next calls cannot get their working memory. The
  // current directory then stays unknown: foo lands in the root although \SUB is current, while a
  // name that starts at the root comes out as usual.
  ASSERT_TRUE(m.dos().allocate(m.dos().largestFree(), 8));
  EXPECT_EQ(ExpandFileName("foo", ".HLS"), "C:\\FOO.HLS");
  EXPECT_EQ(ExpandFileName("\\sub\\foo", ".HLS"), "C:\\SUB\\FOO.HLS");
}

TEST(ExpandFileName, EachDriveHasItsOwnCurrentDirectory) {
  // Drives count from 0, so 2 is C: and 3 is D:. An empty string means that the root is current,
  // nullopt that the drive has no known directory, as for B: below; both lead to a path from the
  // root. Directories come without a leading or closing backslash.
  auto directoryOf = [](uint8_t drive) -> std::optional<std::string> {
    if (drive == 3) return "WORK\\HELP";
    if (drive == 2) return "";
    return std::nullopt;
  };
  // A drive letter in the name wins over the current drive, which is the third argument.
  EXPECT_EQ(expandFileName("d:x", ".HLS", 2, directoryOf), "D:\\WORK\\HELP\\X.HLS");
  EXPECT_EQ(expandFileName("x", ".HLS", 3, directoryOf), "D:\\WORK\\HELP\\X.HLS");
  EXPECT_EQ(expandFileName("x", ".HLS", 2, directoryOf), "C:\\X.HLS");
  EXPECT_EQ(expandFileName("b:x", ".hls", 2, directoryOf), "B:\\X.HLS");
}

TEST(ExpandFileName, ALongNameIsCutNotOverflowed) {
  auto root = [](uint8_t) -> std::optional<std::string> { return ""; };
  // Uncut, the path would be 3 + 200 + 4 = 207 characters. The result fills the fixed-capacity
  // name exactly and keeps the front, so what gets lost is the end.
  pc::FileName full = expandFileName(std::string(200, 'n'), ".HLS", 2, root);
  EXPECT_EQ(full.size(), pc::FileName::capacity());
  EXPECT_EQ(full.view().substr(0, 4), "C:\\N");
}

struct ExtensionCase {
  const char* name;
  const char* expected;
};
void PrintTo(const ExtensionCase& c, std::ostream* os) {
  *os << c.name;
}

class BackupName : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(BackupName, ReplacesTheExtensionOfTheLastComponent) {
  EXPECT_EQ(WithExtension(GetParam().name, "BAK"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackupName,
    ::testing::Values(ExtensionCase{"C:\\DOC.HLS", "C:\\DOC.BAK"},
                      ExtensionCase{"C:\\README", "C:\\README.BAK"},
                      ExtensionCase{"C:\\V1.0\\README", "C:\\V1.0\\README.BAK"},
                      ExtensionCase{"C:\\V1.0\\F.", "C:\\V1.0\\F.BAK"},
                      ExtensionCase{"A.B:C", "A.B:C.BAK"}, ExtensionCase{"NAME.X", "NAME.BAK"}));

// --- The file picker's names -------------------------------------------------

struct NameCase {
  const char* directory;  // DOS current directory of C:
  // The pointer's type picks the one-argument form of RelativeName, which also has a form taking a
  // place and a case rule.
  std::string (*operation)(std::string_view);
  const char* name;
  const char* expected;
};

TEST(PickerNames, FollowTheCurrentDirectory) {
  // Names on C: are made full, but d:x only gets upper case: no directory is put in for the other
  // drive. DirectoryPart keeps the closing backslash, so a file name can be appended directly.
  const NameCase cases[] = {
      {"\\", FullName, "foo.hls", "C:\\FOO.HLS"},
      {"\\", FullName, "\\sub\\x", "C:\\SUB\\X"},
      {"\\", FullName, "d:x", "D:X"},
      {"\\SUB", FullName, "x", "C:\\SUB\\X"},
      {"\\SUB", FullName, "\\x", "C:\\X"},
      {"\\", FullName, "c:\\\\x", "C:\\X"},
      {"\\", RelativeName, "C:\\A.HLS", "A.HLS"},
      {"\\SUB", RelativeName, "c:\\sub\\deep\\a", "DEEP\\A"},
      {"\\SUB", RelativeName, "C:\\OTHER\\A", "C:\\OTHER\\A"},
      {"\\", FileNamePart, "c:\\sub\\a.b", "A.B"},
      {"\\", FileNamePart, "c:x", "X"},
      {"\\", DirectoryPart, "sub\\x.hls", "C:\\SUB\\"},
      {"\\SUB", DirectoryPart, "*.HLS", "C:\\SUB\\"},
  };
  // One machine serves all rows, so each row sets its own directory first and none depends on the
  // row before.
  PickerMachine m;
  m.makeDirectory("SUB");
  for (const NameCase& c : cases) {
    m.changeDirectory(c.directory);
    EXPECT_EQ(c.operation(c.name), c.expected) << c.name << " in " << c.directory;
  }
}

TEST(PickerNames, ShortenLeftKeepsTheEnd) {
  EXPECT_EQ(ShortenLeft("abc", 5), "abc");
  EXPECT_EQ(ShortenLeft("abcde", 5), "abcde");
  // The last three characters follow the dots, while a text of exactly 5 is left alone.
  EXPECT_EQ(ShortenLeft("abcdefgh", 5), "...fgh");
}

// --- Full paths of command-line names -----------------------------------------

class FullPath : public ::testing::Test {
 protected:
  FullPath() { testing::FreshQuillo(m.pc()); }
  pc::testing::DosMachine m;
};

TEST_F(FullPath, FullPathsStartFromTheCurrentDirectoryAndKeepTheCase) {
  m.hostMkdir("work/sub");
  ASSERT_EQ(m.dos().drives().changeDirectory("WORK\\SUB"), 0);
  struct Case {
    const char* name;
    const char* full;
  };
  // The current directory appears in upper case while the typed part keeps its letters. Forward
  // slashes work as backslashes. The directory x does not exist, so x/.. is resolved in the text
  // and not on the disk. An empty name gives the directory without a closing backslash, but the
  // root keeps its own.
  const Case cases[] = {
      {"doc.hls", "C:\\WORK\\SUB\\doc.hls"},
      {"..\\Doc.hls", "C:\\WORK\\Doc.hls"},
      {"./x/../y.hls", "C:\\WORK\\SUB\\y.hls"},
      {"/home/me/doc.hls", "C:\\home\\me\\doc.hls"},
      {"\\a\\\\b", "C:\\a\\b"},
      {"c:doc", "C:\\WORK\\SUB\\doc"},
      {"C:\\doc", "C:\\doc"},
      {"..\\..\\..\\doc", "C:\\doc"},
      {"", "C:\\WORK\\SUB"},
      {"/", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(fullPath(c.name), c.full) << c.name;
}

// --- Relative names under either case rule ------------------------------------

struct RelativeCase {
  const char* fullName;
  const char* directory;  // of drive C:
  const char* exact;
  const char* ignoringCase;
};

TEST(RelativeName, DropsTheCurrentDirectoryUnderTheCallersCaseRule) {
  // SUB must be followed by a backslash to match, so SUBX is a different directory. The case rule
  // covers the drive letter too: c:\SUB\A stays whole under the exact rule and becomes A when case
  // is ignored.
  const RelativeCase cases[] = {
      {"C:\\SUB\\A.HLS", "SUB", "A.HLS", "A.HLS"},
      {"C:\\sub\\Doc.hls", "SUB", "C:\\sub\\Doc.hls", "Doc.hls"},
      {"c:\\SUB\\A", "SUB", "c:\\SUB\\A", "A"},
      {"C:\\A.HLS", "", "A.HLS", "A.HLS"},
      {"C:\\SUB\\DEEP\\A", "SUB", "DEEP\\A", "DEEP\\A"},
      {"C:\\SUBX\\A", "SUB", "C:\\SUBX\\A", "C:\\SUBX\\A"},
      {"C:\\SUB\\", "SUB", "C:\\SUB\\", "C:\\SUB\\"},  // nothing would be left
      {"D:\\SUB\\A", "SUB", "D:\\SUB\\A", "D:\\SUB\\A"},
  };
  for (const RelativeCase& c : cases) {
    const DosPlace here{2, c.directory};
    EXPECT_EQ(RelativeName(c.fullName, here, DirectoryCase::exact), c.exact) << c.fullName;
    EXPECT_EQ(RelativeName(c.fullName, here, DirectoryCase::ignored), c.ignoringCase) << c.fullName;
  }
}

// --- Shortening ---------------------------------------------------------------

TEST(ShortenedName, FitsTheWidthWithALeadingEllipsis) {
  EXPECT_EQ(ShortenedName("abcde", 5), "abcde");
  EXPECT_EQ(ShortenedName("abcdefgh", 5), "...gh");
  // At width 3 the dots would leave no room for text, so the last three characters are shown
  // without them.
  EXPECT_EQ(ShortenedName("abcdef", 3), "def");
  // ShortenLeft counts differently: one character more than asked for.
  EXPECT_EQ(ShortenLeft("abcdefgh", 5).size(), 6u);
  EXPECT_EQ(ShortenedName("abcdefgh", 5).size(), 5u);
}

}  // namespace
}  // namespace quillo
