// Full names of typed file names, and the backup name of a file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "quillo/editor/editor_file_names.h"
#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

using testing::EditorMachine;

// Checks how typed names become full upper-case paths, through three forms of the expansion: one
// takes the default extension from an editor record, one is handed it, and expandFileName is also
// handed a drive number and a lookup for each drive's directory. The first two depend on the PC's
// current directory, so the machine has to be in its directory before they are called. The BAK
// table needs no machine, as withExtension is given nothing but strings.
struct ExpandCase {
  const char* name;
  const char* expected;  // with C:\SUB current and ".HLS" as the default extension
};
// GoogleTest finds this through the argument's type and prints the name in place of the struct's
// bytes.
void PrintTo(const ExpandCase& c, std::ostream* os) {
  *os << c.name;
}

class ExpandFileNameTable : public ::testing::TestWithParam<ExpandCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(m.init(), 0);
    m.hostMkdir("sub/deeper");
    m.changeDirectory("\\SUB");
  }
  EditorMachine m;
};

TEST_P(ExpandFileNameTable, GivesTheFullUpperCasePath) {
  EXPECT_EQ(ExpandFileName(m.editor, GetParam().name), GetParam().expected);
  // Measured after the first call, so the comparison covers only the form without a record.
  uint16_t freeBefore = m.dos().largestFree();
  EXPECT_EQ(ExpandFileName(GetParam().name, ".HLS"), GetParam().expected)
      << "without an editor record";
  EXPECT_EQ(m.dos().largestFree(), freeBefore) << "the memory for the call is given back";
}

// An extension is looked for in the last component: V1.0 has a dot, yet README still gets .HLS. A
// closing dot counts as an extension, so FOO. gets none. Going up stops at the root.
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
  // The length 16 is one more than the 15 characters written, so the closing NUL is tried as a
  // stop character too. The .txt lies behind the stop, which is why the default extension appears.
  for (char stop : std::string(" \"+,/;<=>[]|\t\x01\x1F", 16)) {
    std::string name = std::string("ab") + stop + "cd.txt";
    EXPECT_EQ(ExpandFileName(m.editor, name), "C:\\AB.HLS") << int(stop);
  }
  for (char kept : std::string("!#$%&'()-@^_`{}~")) {
    std::string name = std::string("a") + kept + "b";
    EXPECT_EQ(ExpandFileName(m.editor, name), std::string("C:\\A") + kept + "B.HLS") << kept;
  }
}

TEST(ExpandFileName, AtTheRootAndWithoutDefaultExtension) {
  EditorMachine m;
  ASSERT_EQ(m.init(kStandardBufferSize, ""), 0);
  EXPECT_EQ(ExpandFileName(m.editor, "foo"), "C:\\FOO");
  EXPECT_EQ(ExpandFileName("foo", ".HLS"), "C:\\FOO.HLS");
}

TEST(ExpandFileName, WithoutMemoryForTheCallTheRootStandsIn) {
  EditorMachine m;
  m.hostMkdir("sub");
  m.changeDirectory("\\SUB");
  // Only the relative name suffers from this: a path from the root needs no current directory.
  ASSERT_TRUE(m.dos().allocate(m.dos().largestFree(), 8));
  EXPECT_EQ(ExpandFileName("foo", ".HLS"), "C:\\FOO.HLS");
  EXPECT_EQ(ExpandFileName("\\sub\\foo", ".HLS"), "C:\\SUB\\FOO.HLS");
}

TEST(ExpandFileName, EachDriveHasItsOwnCurrentDirectory) {
  // Drives count from 0, so 2 is C and 3 is D. An empty string means the root; no value means the
  // drive has no directory to give, and the path then starts at the root too.
  auto directoryOf = [](uint8_t drive) -> std::optional<std::string> {
    if (drive == 3) return "WORK\\HELP";
    if (drive == 2) return "";
    return std::nullopt;
  };
  EXPECT_EQ(expandFileName("d:x", ".HLS", 2, directoryOf), "D:\\WORK\\HELP\\X.HLS");
  EXPECT_EQ(expandFileName("x", ".HLS", 3, directoryOf), "D:\\WORK\\HELP\\X.HLS");
  EXPECT_EQ(expandFileName("x", ".HLS", 2, directoryOf), "C:\\X.HLS");
  EXPECT_EQ(expandFileName("b:x", ".hls", 2, directoryOf), "B:\\X.HLS");
}

TEST(ExpandFileName, ALongNameIsCutNotOverflowed) {
  auto root = [](uint8_t) -> std::optional<std::string> { return ""; };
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
  EXPECT_EQ(withExtension(GetParam().name, "BAK"), GetParam().expected);
}

// A dot counts only behind the last backslash or colon: A.B:C has none there and gets .BAK added,
// while F. gives up its closing dot instead of ending in two.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupName,
    ::testing::Values(ExtensionCase{"C:\\DOC.HLS", "C:\\DOC.BAK"},
                      ExtensionCase{"C:\\README", "C:\\README.BAK"},
                      ExtensionCase{"C:\\V1.0\\README", "C:\\V1.0\\README.BAK"},
                      ExtensionCase{"C:\\V1.0\\F.", "C:\\V1.0\\F.BAK"},
                      ExtensionCase{"A.B:C", "A.B:C.BAK"}, ExtensionCase{"NAME.X", "NAME.BAK"}));

}  // namespace
}  // namespace quillo
