// Reading a file into the text as a block and writing the block out, through
// DOS on drive C:, with the text changed the way the editor changes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "quillo/editor/editor_block_files.h"
#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

using testing::EditorMachine;

// The text of the editor under test, changed in place within its capacity.
EditorControl* changed = nullptr;
uint8_t* textBytes() {
  return changed->text;
}
bool gap(uint16_t at, uint16_t n) {
  if (changed->textLength + n > changed->capacity) return false;
  std::memmove(changed->text + at + n, changed->text + at, changed->textLength - at);
  changed->textLength += n;
  return true;
}
void remove(uint16_t at, uint16_t n) {
  std::memmove(changed->text + at, changed->text + at + n, changed->textLength - at - n);
  changed->textLength -= n;
}
const TextChanges kChanges{textBytes, gap, remove};

class BlockFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m.init(), 0);
    changed = &m.editor;
    m.setText("line one\r\nline two\r\n");
  }
  ReadBlockOutcome read(const char* name, uint16_t at, uint16_t freeRoom, uint16_t& n) {
    DosScratch scratch = EditorDosScratch(m.editor);
    DosFiles files(scratch);
    return ReadBlockFile(files, kChanges, name, at, freeRoom, n);
  }

 public:
  WriteBlockOutcome write(const char* name, uint16_t begin, uint16_t end) {
    DosScratch scratch = EditorDosScratch(m.editor);
    DosFiles files(scratch);
    return WriteBlockFile(files, m.editor.text, name, begin, end);
  }

  EditorMachine m;
};

TEST_F(BlockFiles, ReadInsertsTheFileUpToItsFirstCtrlZ) {
  m.hostWrite("PART.TXT", "new\r\n\x1Atail after\x1A");
  uint16_t n = 0;
  EXPECT_EQ(read("C:\\PART.TXT", 10, 1000, n), ReadBlockOutcome::inserted);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(m.text(), "line one\r\nnew\r\nline two\r\n");
}

TEST_F(BlockFiles, ReadWithoutCtrlZInsertsTheWholeFile) {
  m.hostWrite("PART.TXT", "abc");
  uint16_t n = 0;
  EXPECT_EQ(read("C:\\PART.TXT", 0, 504, n), ReadBlockOutcome::inserted);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(m.text(), "abcline one\r\nline two\r\n");
}

TEST_F(BlockFiles, ReadTakesLfLinesAndUtf8AsTheTextsOwnForm) {
  m.hostWrite("PART.TXT", "caf\xC3\xA9\n\xE2\x95\x90\n");
  uint16_t n = 0;
  EXPECT_EQ(read("C:\\PART.TXT", 10, 1000, n), ReadBlockOutcome::inserted);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(m.text(), "line one\r\ncaf\x82\r\n\xCD\r\nline two\r\n");
  // A file whose CR LF form does not fit the gap is out of space.
  m.hostWrite("LINES.TXT", std::string(8, '\n'));
  EXPECT_EQ(read("C:\\LINES.TXT", 0, 510, n), ReadBlockOutcome::outOfSpace);
  EXPECT_EQ(m.text(), "line one\r\ncaf\x82\r\n\xCD\r\nline two\r\n");
}

TEST_F(BlockFiles, FailuresLeaveTheTextAsItWas) {
  m.hostWrite("PART.TXT", "abcd");
  struct Case {
    const char* name;
    uint16_t freeRoom;
    ReadBlockOutcome outcome;
  } cases[] = {
      {"C:\\NONE.TXT", 1000, ReadBlockOutcome::notFound},
      {"C:\\PART.TXT", 499, ReadBlockOutcome::outOfSpace},
      {"C:\\PART.TXT", 500, ReadBlockOutcome::outOfSpace},
      {"C:\\PART.TXT", 504, ReadBlockOutcome::outOfSpace},  // the file fills the gap
  };
  for (const Case& c : cases) {
    uint16_t n = 7;
    EXPECT_EQ(read(c.name, 4, c.freeRoom, n), c.outcome) << c.name << " " << c.freeRoom;
    EXPECT_EQ(n, 0);
    EXPECT_EQ(m.text(), "line one\r\nline two\r\n");
  }
  uint16_t n = 0;
  EXPECT_EQ(read("C:\\PART.TXT", 4, 505, n), ReadBlockOutcome::inserted);
  EXPECT_EQ(m.text(), "lineabcd one\r\nline two\r\n");
}

TEST_F(BlockFiles, ReadIntoAFullTextIsOutOfSpace) {
  m.hostWrite("PART.TXT", "x");
  m.editor.capacity = m.editor.textLength + 100;  // the gap does not fit
  uint16_t n = 0;
  EXPECT_EQ(read("C:\\PART.TXT", 0, 700, n), ReadBlockOutcome::outOfSpace);
  EXPECT_EQ(m.text(), "line one\r\nline two\r\n");
}

TEST_F(BlockFiles, WriteStoresTheBlockAndOneCtrlZAndRestoresTheTextBehind) {
  EXPECT_EQ(write("C:\\OUT.TXT", 5, 13), WriteBlockOutcome::written);
  EXPECT_EQ(m.hostRead("out.txt"), std::string("one\r\nlin\x1A"));
  EXPECT_EQ(m.text(), "line one\r\nline two\r\n");
  // over an existing file
  EXPECT_EQ(write("C:\\OUT.TXT", 0, 4), WriteBlockOutcome::written);
  EXPECT_EQ(m.hostRead("out.txt"), std::string("line\x1A"));
}

TEST_F(BlockFiles, WriteToANameThatCannotBeCreated) {
  EXPECT_EQ(write("C:\\NODIR\\OUT.TXT", 0, 4), WriteBlockOutcome::cannotCreate);
  EXPECT_TRUE(m.files().empty());
}

// A block write in a child process whose files may grow to `limit` bytes:
// the outcome, or -1 when the child failed.
int WriteWithFileLimit(BlockFiles* t, rlim_t limit, const char* name, uint16_t begin,
                       uint16_t end) {
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    _exit(int(t->write(name, begin, end)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BlockFiles, AWriteOneByteShortIsCompleteAndAShorterOneDeletesTheFile) {
  // 8 block bytes and the Ctrl-Z: with room for 8 the file lacks only the Ctrl-Z
  EXPECT_EQ(WriteWithFileLimit(this, 8, "C:\\OUT.TXT", 0, 8), int(WriteBlockOutcome::written));
  EXPECT_EQ(m.hostRead("out.txt"), "line one");
  EXPECT_EQ(WriteWithFileLimit(this, 7, "C:\\FULL.TXT", 0, 8), int(WriteBlockOutcome::diskFull));
  EXPECT_FALSE(m.hostExists("full.txt"));
}

// An existing file stays whole until the block is Complete, and is replaced
// in one step after that: a full disk leaves it as it was, with no scratch
// file beside it, and a write over it keeps its host name and mode.
TEST_F(BlockFiles, AnOldFileStaysWholeWhenTheWriteFailsAndKeepsItsNameWhenReplaced) {
  m.hostWrite("OLD.TXT", "the old text, longer than the block");
  chmod(m.hostPath("OLD.TXT").c_str(), 0600);
  EXPECT_EQ(WriteWithFileLimit(this, 7, "C:\\OLD.TXT", 0, 8), int(WriteBlockOutcome::diskFull));
  EXPECT_EQ(m.hostRead("OLD.TXT"), "the old text, longer than the block");
  EXPECT_EQ(m.files().size(), 1u);

  EXPECT_EQ(write("C:\\OLD.TXT", 0, 8), WriteBlockOutcome::written);
  EXPECT_EQ(m.files(), (std::map<std::string, std::string>{{"OLD.TXT", "line one\x1A"}}));
  struct stat st {};
  ASSERT_EQ(stat(m.hostPath("OLD.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace quillo

// ---- The commands in a running editor -------------------------------------

namespace quillo {
namespace {

constexpr uint16_t kEscKey = 0x011B, kYKey = 0x1559, kNKey = 0x314E;
const std::string kReadBlock = "\x0B\x12", kWriteBlock = "\x0B\x17", kPrint = "\x0B\x10";
const std::string kMarkOne =
    "\x0B"
    "B\x04\x04\x04\x0B"
    "K";  // "one" from offset 5

class BlockFileSession : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void start() {
    ASSERT_EQ(m.init(), 0);
    m.setText("line one\r\nline two\r\n");
    EditorReset(m.editor);
  }
  int run(uint16_t cursor, const std::string& keys) {
    m.editor.cursorOffset = cursor;
    return EditorRun(m.editor, keys + "\x1B");
  }

  EditorMachine m;
};

TEST_F(BlockFileSession, ReadInsertsUpToTheCtrlZAsTheVisibleBlock) {
  m.hostWrite("PART.TXT", "new\r\n\x1Ajunk");
  EXPECT_EQ(run(10, kReadBlock + "part.txt\r"), 0);
  EXPECT_EQ(m.text(), "line one\r\nnew\r\nline two\r\n");
  EXPECT_EQ(m.editor.blockBegin, 10);
  EXPECT_EQ(m.editor.blockEnd, 15);
  EXPECT_TRUE(m.editor.options & editorOption::blockVisible);
  EXPECT_EQ(m.editor.cursorOffset, 10);
  EXPECT_TRUE(EditorModified(m.editor));
}

TEST_F(BlockFileSession, ReadAsksAgainAfterANameNotFound) {
  m.hostWrite("PART.TXT", "xy");
  m.fe.keys = {kEscKey};  // for "File C:\NONE.TXT not found"
  run(0, kReadBlock + "none\r" +
             "\x01"
             "part.txt\r");
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(m.text(), "xyline one\r\nline two\r\n");
}

TEST_F(BlockFileSession, ReadWithAnEmptyNameDoesNothing) {
  m.hostWrite("PART.TXT", "xy");
  run(0, kReadBlock + "\r");
  EXPECT_EQ(m.text(), "line one\r\nline two\r\n");
  EXPECT_FALSE(EditorModified(m.editor));
}

TEST_F(BlockFileSession, ReadWithTooLittleRoomInsertsNothing) {
  m.hostWrite("PART.TXT", "xy");
  m.editor.capacity = uint16_t(m.editor.textLength + 499);
  m.fe.keys = {kEscKey};
  run(0, kReadBlock + "part.txt\r");
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(m.text(), "line one\r\nline two\r\n");
}

TEST_F(BlockFileSession, OverwriteQuestionAnsweredNoReturnsToTheNamePrompt) {
  m.hostWrite("out.txt", "old");
  m.fe.keys = {kNKey, kYKey};
  // N: the name prompt again, still holding the name; Enter takes it, Y writes
  run(5, kMarkOne + kWriteBlock + "out.txt\r" + "\r");
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_EQ(m.hostRead("out.txt"), "one\x1A");
  EXPECT_EQ(editorWorkspace(m.editor).promptFileName.view(), "out.txt");
  EXPECT_EQ(m.text(), "line one\r\nline two\r\n");
}

TEST_F(BlockFileSession, OverwriteAnsweredNoThenANewName) {
  m.hostWrite("out.txt", "old");
  m.fe.keys = {kNKey};
  run(5, kMarkOne + kWriteBlock + "out.txt\r" +
             "\x01"
             "new.txt\r");
  EXPECT_EQ(m.hostRead("out.txt"), "old");
  EXPECT_EQ(m.hostRead("new.txt"), "one\x1A");
}

TEST_F(BlockFileSession, WriteThatCannotCreateAsksAgain) {
  m.fe.keys = {kEscKey};  // for "Unable to create ..."
  run(5, kMarkOne + kWriteBlock + "nodir\\out.txt\r" + "\x01\r");
  EXPECT_TRUE(m.fe.keys.empty());
  EXPECT_TRUE(m.files().empty());
}

TEST_F(BlockFileSession, WriteNeedsAVisibleProperBlock) {
  run(5, kMarkOne +
             "\x0B"
             "H" +
             kWriteBlock + "out.txt\r");
  EXPECT_TRUE(m.files().empty());
  // the keys meant for the prompt were typed into the text instead
  EXPECT_EQ(m.text(), "line oneout.txt\r\n\r\nline two\r\n");
}

// An editor whose PC prints into a host file.
class PrintSession : public BlockFileSession {
 protected:
  void SetUp() override {
    m.settings.printerFile = printerDir.path() + "/printed";
    m.machine = std::make_unique<pc::Pc>(m.settings, m.fe);
    testing::FreshQuillo(m.pc());
    start();
  }
  std::string printed() {
    std::ifstream in(*m.settings.printerFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  pc::testing::TempDir printerDir;
};

TEST_F(PrintSession, PrintsTheBlockOrElseTheWholeText) {
  // Esc from the keyboard once printing is done: a pending key would stop it
  m.fe.keys = {kEscKey};
  m.editor.cursorOffset = 5;
  EditorRun(m.editor, kMarkOne + kPrint);
  EXPECT_EQ(printed(), "one");
  m.setText("line one\r\nline two\r\n");
  EditorReset(m.editor);
  m.fe.keys = {kEscKey};
  m.editor.cursorOffset = 0;
  EditorRun(m.editor, kPrint);
  EXPECT_EQ(printed(), "oneline one\r\nline two\r\n");
}

TEST_F(PrintSession, AKeyStopsPrintingAndIsUsedUp) {
  run(0, kPrint + "x");
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(m.text(), "line one\r\nline two\r\n");
}

}  // namespace
}  // namespace quillo
