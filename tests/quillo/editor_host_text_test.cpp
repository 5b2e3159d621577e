// Files with LF lines or in UTF-8 through the editor: loaded as CR LF code
// page 437 text, saved in the form they had, so that an edit changes only
// the lines it touched.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

using testing::EditorMachine;

struct HostFileCase {
  const char* what;
  std::string before;  // the file on the host
  std::string text;    // the editor's text after the load
  std::string edited;  // the text as the user leaves it
  std::string after;   // the file after the save
};
void PrintTo(const HostFileCase& c, std::ostream* os) {
  *os << c.what;
}

class EditorHostText : public ::testing::TestWithParam<HostFileCase> {
 protected:
  void SetUp() override { ASSERT_EQ(m.init(), 0); }
  EditorMachine m;
};

TEST_P(EditorHostText, SavesTheFileInTheFormItHad) {
  const HostFileCase& c = GetParam();
  m.hostWrite("doc.hls", c.before);
  ASSERT_EQ(EditorLoadFile(m.editor, "doc.hls"), 0);
  EXPECT_EQ(m.text(), c.text);
  m.setText(c.edited);
  m.editor.flags = editorFlag::modified;

  ASSERT_EQ(EditorSaveFile(m.editor, false), 0);
  EXPECT_EQ(m.hostRead("doc.hls"), c.after);
  EXPECT_EQ(m.text(), c.edited) << "the text itself is unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Files, EditorHostText,
    ::testing::Values(
        HostFileCase{"CR LF lines keep CR LF and get the Ctrl-Z", "a\r\nb\r\n", "a\r\nb\r\n",
                     "a\r\nB\r\n", "a\r\nB\r\n\x1A"},
        HostFileCase{"LF lines stay LF lines, with no Ctrl-Z", "one\ntwo\nthree\n",
                     "one\r\ntwo\r\nthree\r\n", "one\r\n2\r\nthree\r\n", "one\n2\nthree\n"},
        HostFileCase{"a new line in a LF file", "one\ntwo", "one\r\ntwo", "one\r\nnew\r\ntwo",
                     "one\nnew\ntwo"},
        HostFileCase{"a LF file's Ctrl-Z ends its text", "one\n\x1Ajunk", "one\r\n", "one\r\n",
                     "one\n"},
        HostFileCase{"UTF-8 stays UTF-8", "Caf\xC3\xA9 \xE2\x95\x90\n", "Caf\x82 \xCD\r\n",
                     "Caf\x82 \xCD\r\n\x81\r\n", "Caf\xC3\xA9 \xE2\x95\x90\n\xC3\xBC\n"},
        HostFileCase{"code page 437 stays code page 437", "Caf\x82\r\n", "Caf\x82\r\n",
                     "Caf\x82\x81\r\n", "Caf\x82\x81\r\n\x1A"},
        HostFileCase{"a character without a form keeps its place while its line is unchanged",
                     "\xE2\x82\xAC 5\nnote\n", "? 5\r\nnote\r\n", "? 5\r\nnote!\r\n",
                     "\xE2\x82\xAC 5\nnote!\n"}));

TEST(EditorHostTextLoad, NamesTheLineOfEachCharacterWithoutACodePage437Form) {
  EditorMachine m;
  ASSERT_EQ(m.init(), 0);
  m.hostWrite("u.hls", "fine \xC3\xA9\nline \xE2\x82\xAC\n\xE4\xB8\xAD\xE2\x80\x94\n");
  ASSERT_EQ(EditorLoadFile(m.editor, "u.hls"), 0);
  EXPECT_EQ(m.text(), "fine \x82\r\nline ?\r\n??\r\n");
  const std::vector<UnmappedCharacter>& unmapped = EditorUnmappedCharacters(m.editor);
  ASSERT_EQ(unmapped.size(), 3u);
  EXPECT_EQ(unmapped[0].line, 2u);
  EXPECT_EQ(unmapped[0].character, U'\u20AC');
  EXPECT_EQ(unmapped[1].line, 3u);
  EXPECT_EQ(unmapped[2].line, 3u);

  m.hostWrite("plain.hls", "plain\n");
  ASSERT_EQ(EditorLoadFile(m.editor, "plain.hls"), 0);
  EXPECT_TRUE(EditorUnmappedCharacters(m.editor).empty()) << "only the last load counts";
}

TEST(EditorHostTextLoad, ALfFileWhoseCrLfTextIsTooLongIsRefusedAndTheTextStays) {
  EditorMachine m;
  ASSERT_EQ(m.init(), 0);
  m.hostWrite("old.hls", "keep me\r\n");
  ASSERT_EQ(EditorLoadFile(m.editor, "old.hls"), 0);
  // Fits the capacity as it is, not with a CR added to each of its lines.
  std::string lines;
  while (lines.size() + 10 <= m.editor.capacity) lines += "12345678\n";
  m.hostWrite("long.hls", lines);

  EXPECT_EQ(EditorLoadFile(m.editor, "long.hls"), 2);
  EXPECT_EQ(m.text(), "keep me\r\n");
}

TEST(EditorHostTextLoad, ANewFileIsSavedAsDosText) {
  EditorMachine m;
  ASSERT_EQ(m.init(), 0);
  m.hostWrite("lf.hls", "lf\n");
  ASSERT_EQ(EditorLoadFile(m.editor, "lf.hls"), 0);
  EXPECT_EQ(EditorLoadFile(m.editor, "new.hls"), 1);
  m.setText("new\r\n");
  ASSERT_EQ(EditorSaveFile(m.editor, false), 0);
  EXPECT_EQ(m.hostRead("new.hls"), "new\r\n\x1A");
}

}  // namespace
}  // namespace quillo
