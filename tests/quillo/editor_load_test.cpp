// Loading a file into the editor's text: bytes as they are, the Ctrl-Z rule,
// the room check against the capacity, and files that cannot be opened.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

using testing::EditorMachine;

// Each test puts files on the machine's disk with hostWrite, loads one by name with
// EditorLoadFile, then checks the text, its length, the zero after it, the stored name and the
// modified flag. The results checked are 0 for a load, 1 for a file that can't be opened and 2 for
// one that doesn't fit. The fixture fills the text area with 0xAA so a terminator found there must
// come from the load. The capacity tests build their own machine, because init needs their buffer
// size.
class EditorLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the fill below uses the text pointer and capacity that init sets up.
    ASSERT_EQ(m.init(), 0);
    // Whatever the text area held before, the terminator must be written.
    std::memset(m.editor.text, 0xAA, m.editor.capacity + 1);
  }
  EditorMachine m;
};

TEST_F(EditorLoad, TakesTheBytesAsTheyAreWithTheNameExpanded) {
  // No Ctrl-Z here, so the whole content must arrive, with the CR LF pairs and the bytes above
  // 0x7F untouched.
  std::string content = "!TOPIC One\r\nline two\r\n\xB3 box \xDA\r\n";
  m.hostWrite("notes.hls", content);
  // Set beforehand so that the last check proves a load clears it.
  m.editor.flags = editorFlag::modified;

  EXPECT_EQ(EditorLoadFile(m.editor, "notes"), 0);
  EXPECT_EQ(m.text(), content);
  EXPECT_EQ(m.editor.textLength, content.size());
  EXPECT_EQ(m.editor.text[m.editor.textLength], 0);
  EXPECT_EQ(EditorFileName(m.editor), "C:\\NOTES.HLS");
  EXPECT_FALSE(EditorModified(m.editor));
}

struct CtrlZCase {
  const char* what;
  std::string content;
  size_t expectedLength;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's label instead of its
// raw bytes.
void PrintTo(const CtrlZCase& c, std::ostream* os) {
  *os << c.what;
}

std::string xs(size_t n) {
  return std::string(n, 'x');
}

class EditorLoadCtrlZ : public EditorLoad, public ::testing::WithParamInterface<CtrlZCase> {};

TEST_P(EditorLoadCtrlZ, CutsAtTheFirstCtrlZOfTheLast512Bytes) {
  m.hostWrite("f.txt", GetParam().content);
  ASSERT_EQ(EditorLoadFile(m.editor, "f.txt"), 0);
  EXPECT_EQ(m.editor.textLength, GetParam().expectedLength);
  EXPECT_EQ(m.text(), GetParam().content.substr(0, GetParam().expectedLength));
  EXPECT_EQ(m.editor.text[m.editor.textLength], 0);
}

// A file shorter than 512 bytes is searched whole. In "early_one_stays" there are 603 bytes, so
// the window starts at 91 and the Ctrl-Z at 2 is kept as text. With a second one at 603 of 608
// bytes, the window starts at 96 and the cut falls at 603.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorLoadCtrlZ,
    ::testing::Values(CtrlZCase{"trailing", "line\r\n\x1A", 6},
                      CtrlZCase{"first_of_two_with_what_follows", "ab\r\n\x1Ajunk\x1Amore", 4},
                      CtrlZCase{"only_a_ctrl_z", "\x1A", 0},
                      CtrlZCase{"early_one_stays", "ab\x1A" + xs(600), 603},
                      CtrlZCase{"early_stays_late_cuts",
                                "ab\x1A" + xs(600) +
                                    "\x1A"
                                    "tail",
                                603},
                      // 1000 bytes: the last 512 start at 488.
                      CtrlZCase{"at_the_window_start", xs(488) + "\x1A" + xs(511), 488},
                      CtrlZCase{"just_before_the_window", xs(487) + "\x1A" + xs(512), 1000}),
    [](const auto& info) { return std::string(info.param.what); });

class EditorLoadTooBig : public ::testing::TestWithParam<uint16_t> {};

TEST_P(EditorLoadTooBig, OneByteOverTheCapacityIsRefusedAndTheTextStays) {
  EditorMachine m;
  ASSERT_EQ(m.init(GetParam()), 0);
  // Read from the editor, since the capacity need not equal the buffer size given to init.
  uint16_t capacity = m.editor.capacity;
  m.hostWrite("old.txt", "keep me\r\n");
  ASSERT_EQ(EditorLoadFile(m.editor, "old.txt"), 0);
  m.editor.flags = editorFlag::modified;
  m.hostWrite("fits.txt", std::string(capacity, 'f'));
  m.hostWrite("big.txt", std::string(capacity + 1u, 'b'));

  // The refusal comes after the name is set but before the text is touched, so name and text no
  // longer belong together.
  EXPECT_EQ(EditorLoadFile(m.editor, "big.txt"), 2);
  EXPECT_EQ(m.text(), "keep me\r\n");
  EXPECT_EQ(EditorFileName(m.editor), "C:\\BIG.TXT") << "the name is replaced all the same";
  EXPECT_TRUE(EditorModified(m.editor));

  // Filled again so that the zero at text[capacity] has to be written by this load.
  std::memset(m.editor.text, 0xAA, capacity + 1u);
  EXPECT_EQ(EditorLoadFile(m.editor, "fits.txt"), 0);
  EXPECT_EQ(m.editor.textLength, capacity);
  EXPECT_EQ(m.editor.text[capacity], 0) << "the block's last byte";
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, EditorLoadTooBig,
                         ::testing::Values(kStandardBufferSize, uint16_t(8000)));

TEST_F(EditorLoad, AFileThatCannotBeOpenedLeavesAnEmptyText) {
  m.hostWrite("old.txt", "old text");
  ASSERT_EQ(EditorLoadFile(m.editor, "old.txt"), 0);
  m.editor.flags = editorFlag::modified;
  m.hostMkdir("adir");

  for (const char* name : {"missing.hls", "nodir\\x.hls", "adir"}) {
    SCOPED_TRACE(name);
    // Gives each failed load a text to clear.
    m.setText("something");
    EXPECT_EQ(EditorLoadFile(m.editor, name), 1);
    EXPECT_EQ(m.editor.textLength, 0);
    EXPECT_EQ(m.editor.text[0], 0);
    EXPECT_FALSE(EditorModified(m.editor));
  }
  // The name is stored even when the open fails, and the extension is added although a directory
  // ADIR exists.
  EXPECT_EQ(EditorFileName(m.editor), "C:\\ADIR.HLS");
}

TEST_F(EditorLoad, AnEmptyFileGivesAnEmptyText) {
  m.hostWrite("empty.hls", "");
  m.setText("before");
  // Returns 0, which tells an empty file from one that can't be opened, though both leave length
  // 0.
  EXPECT_EQ(EditorLoadFile(m.editor, "empty"), 0);
  EXPECT_EQ(m.editor.textLength, 0);
  EXPECT_EQ(m.editor.text[0], 0);
}

}  // namespace
}  // namespace quillo
