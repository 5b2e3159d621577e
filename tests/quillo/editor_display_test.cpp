// What the running editor shows: text rows, the status line, messages and
// the echo of prefix keys, in the video modes it supports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillo/editor/editor_storage.h"
#include "tests/quillo/editor_session_machine.h"

namespace quillo::testing {
namespace {

// The status row as the status callback saw it at every keyboard poll.
std::vector<std::string>* seenStatus = nullptr;
SessionMachine* watched = nullptr;
void recordStatus(uint16_t, uint16_t) {
  if (!seenStatus || !watched) return;
  std::string row = watched->screenText(0, 0, 80);
  if (seenStatus->empty() || seenStatus->back() != row) seenStatus->push_back(row);
}

struct StatusWatch {
  std::vector<std::string> rows;
  explicit StatusWatch(SessionMachine& m) {
    seenStatus = &rows;
    watched = &m;
    m.editor.statusCallback = recordStatus;
  }
  ~StatusWatch() { seenStatus = nullptr, watched = nullptr; }
  bool sawPrefix(const std::string& prefix) const {
    for (const std::string& r : rows)
      if (r.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST(EditorDisplay, StatusLineShowsPositionModesAndFileName) {
  SessionMachine m;
  EditorSetFileName(m.editor, "C:\\DIR\\sub\\file.hls");
  m.load("ab\r\ncd\r\nef", 0);
  m.run("\x18\x18\x04" + std::string(kDone));
  std::string expected = "      Line 3    Col 2   Insert Indent     C:FILE.HLS";
  EXPECT_EQ(m.screenText(0, 0, int(expected.size())), expected);
  uint8_t status = m.workspace().attributes.status;
  EXPECT_EQ(m.screenAttribute(0, 6), status);
  EXPECT_EQ(m.screenText(1, 0, 3), "ab ");
  EXPECT_EQ(m.screenText(3, 0, 3), "ef ");
}

TEST(EditorDisplay, ModesOffAndTabModeOn) {
  SessionMachine m;
  m.load("x", 0);
  m.run("\x16\x11\x09\x0f\x14" + std::string(kDone));  // insert, indent off; tab mode on
  EXPECT_EQ(m.screenText(0, 24, 17), "              Tab");
}

TEST(EditorDisplay, TabsControlCharactersAndTheBlock) {
  SessionMachine m;
  m.load("a\tb\x01\xff\r\nnext", 7);
  m.editor.blockBegin = 0, m.editor.blockEnd = 1;
  m.editor.options |= editorOption::blockVisible;
  m.run(std::string(kDone));
  EXPECT_EQ(m.screenText(1, 0, 12), "a       bA\x01 ");
  const EditorAttributes& a = m.workspace().attributes;
  EXPECT_EQ(m.screenAttribute(1, 0), a.block);
  EXPECT_EQ(m.screenAttribute(1, 8), a.text);
  EXPECT_EQ(m.screenAttribute(1, 9), a.status);  // the control character
  EXPECT_EQ(m.screenText(2, 0, 5), "next ");
}

TEST(EditorDisplay, MonochromeModeDrawsAtB000) {
  SessionMachine m;
  pc::Regs r;
  r.ax = 0x0007;
  m.pc().interrupt(0x10, r);
  ASSERT_EQ(m.init(), 0);  // the mode is chosen at creation
  m.load("mono text", 0);
  m.run(std::string(kDone));
  EXPECT_EQ(m.screenText(1, 0, 9, 0xB000), "mono text");
  EXPECT_EQ(m.screenAttribute(1, 0, 0xB000), m.editor.config->screen->mono.text);
  EXPECT_NE(m.screenText(1, 0, 4), "mono");
}

TEST(EditorDisplay, FortyColumnsHideTabAndFileNameAndScrollSideways) {
  SessionMachine m;
  pc::Regs r;
  r.ax = 0x0001;
  m.pc().interrupt(0x10, r);
  ASSERT_EQ(
      EditorInit(m.editor, kStandardBufferSize, 1, 1, 40, 24, 0, 3, ".HLS", kEscOnly, nullptr), 0);
  EditorSetFileName(m.editor, "C:\\FILE.HLS");
  std::string line = "0123456789012345678901234567890123456789ABCDEF";
  m.load(line, 0);
  m.run("\x0f\x14\x11\x04" + std::string(kDone));  // tab mode on, to the line end
  std::string status = m.screenText(0, 0, 40, 0xB800, 80);
  EXPECT_EQ(status.find("Tab"), std::string::npos) << status;
  EXPECT_EQ(status.find("FILE"), std::string::npos) << status;
  EXPECT_NE(status.find("Indent"), std::string::npos) << status;
  // The cursor at cell 46 stands one column before the right edge: offset 8.
  EXPECT_EQ(m.screenText(1, 0, 38, 0xB800, 80), line.substr(8, 38));
}

TEST(EditorDisplay, PrefixKeyIsEchoedWhileTheSecondKeyIsAwaited) {
  SessionMachine m;
  StatusWatch watch(m);
  m.load("abc", 0);
  m.run("", {keyword::ctrlK, 'b', keyword::ctrlK, keyword::ctrlD});
  EXPECT_TRUE(watch.sawPrefix("^K")) << (watch.rows.empty() ? "" : watch.rows.back());
  EXPECT_EQ(m.screenText(0, 0, 2), "  ");
  EXPECT_EQ(m.editor.blockBegin, 0);
  EXPECT_TRUE(m.editor.options & editorOption::blockVisible);
}

TEST(EditorDisplay, LongLineIsSplitWithItsMessage) {
  SessionMachine m;
  StatusWatch watch(m);
  m.load(std::string(260, 'a'), 0);
  m.run("", {keyword::esc, keyword::ctrlK, keyword::ctrlD});
  EXPECT_TRUE(watch.sawPrefix("Line too long - CR inserted. Press <ESC>"));
  EXPECT_EQ(m.text(), std::string(242, 'a') + "\r\n" + std::string(18, 'a'));
}

// Capacity 1000 bytes.
constexpr uint16_t kSmallBuffer = kWorkingStorageSize + 1 + 1000;

std::string lines(int count, int width) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(size_t(width), 'a') + "\r\n";
  return s;
}

TEST(EditorDisplay, FewBytesLeftShowsTheWarning) {
  SessionMachine m(kSmallBuffer);
  ASSERT_EQ(m.editor.capacity, 1000);
  StatusWatch watch(m);
  m.load(lines(5, 78) + "b", 0);         // 401 bytes
  std::vector<uint16_t> keys(100, 'x');  // written back when the cursor leaves: 499 left
  for (uint16_t k : {keyword::down, keyword::home, uint16_t('y'), keyword::ctrlK, keyword::ctrlD})
    keys.push_back(k);
  m.fe.keys.assign(keys.begin(), keys.end());
  EditorRun(m.editor, "");
  EXPECT_TRUE(watch.sawPrefix("WARNING: 499 byte(s) left"));
  EXPECT_EQ(m.editor.textLength, 502);
}

TEST(EditorDisplay, OutOfSpaceLeavesTheTextUnchanged) {
  SessionMachine m(kSmallBuffer);
  StatusWatch watch(m);
  std::string text = lines(11, 88) + "b";  // 991 bytes: 9 left
  m.load(text, 0);
  std::vector<uint16_t> keys(20, 'x');
  // Moving away needs room for the line: refused; leaving is refused too.
  for (uint16_t k : {keyword::down, keyword::esc, keyword::ctrlK, keyword::ctrlD, keyword::esc})
    keys.push_back(k);
  m.fe.keys.assign(keys.begin(), keys.end());
  EditorRun(m.editor, "");
  EXPECT_TRUE(watch.sawPrefix("ERROR: Out of space. Press <ESC>"));
  EXPECT_EQ(m.text(), text);
  EXPECT_TRUE(m.fe.keys.empty());
}

std::string numberedLines(int count) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += "L" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return s;
}

TEST(EditorDisplay, MovingDownScrollsTheWindowToKeepTheCursorAboveTheLastRow) {
  SessionMachine m;  // 23 text rows
  m.load(numberedLines(60), 0);
  m.run(std::string(30, '\x18') + std::string(kDone));
  EXPECT_EQ(m.editor.cursorOffset, 150);
  EXPECT_EQ(m.screenText(1, 0, 3), "L09");   // the top line
  EXPECT_EQ(m.screenText(22, 0, 3), "L30");  // the cursor line, on the row above the last
  EXPECT_EQ(m.screenText(23, 0, 3), "L31");
  m.run(std::string(25, '\x05') + std::string(kDone));  // up: the cursor line becomes the top
  EXPECT_EQ(m.screenText(1, 0, 3), "L05");
}

TEST(EditorDisplay, PagingAndScrollingMoveWindowAndCursor) {
  SessionMachine m;
  m.load(numberedLines(60), 0);
  m.run("\x03x" + std::string(kDone));  // page down: 22 lines
  EXPECT_EQ(m.editor.cursorOffset, 111);
  EXPECT_EQ(m.screenText(1, 0, 4), "xL22");
  m.run("\x12\x1a\x1ay" + std::string(kDone));  // page up, then scroll down twice
  EXPECT_EQ(m.screenText(1, 0, 4), "Ly02");     // the cursor line went down with the top line
  EXPECT_EQ(m.editor.cursorOffset, 12);
  m.run("\x17\x17\x17" + std::string(kDone));  // scroll up: stops at the text start
  EXPECT_EQ(m.screenText(1, 0, 3), "L00");
  EXPECT_EQ(m.screenText(3, 0, 4), "Ly02");
  EXPECT_EQ(m.editor.cursorOffset, 12);
}

TEST(EditorDisplay, WriteAtSwitchesAttributes) {
  SessionMachine m;
  EditorWriteAt(m.editor, 70, 25,
                std::string("ab\xff\x04"
                            "c"));
  const EditorAttributes& a = m.workspace().attributes;
  EXPECT_EQ(m.screenText(24, 69, 3), "abc");
  EXPECT_EQ(m.screenAttribute(24, 69), a.text);
  EXPECT_EQ(m.screenAttribute(24, 71), a.message);
}

}  // namespace
}  // namespace quillo::testing
