// The editor's text as the source: what is in the buffer is compiled, not
// what is on disk, and after an error the editor's cursor is on the fault.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/quillo/compiler_test_machine.h"

namespace quillo::testing {
namespace {

// Compiles the text held in the editor's buffer and checks that it wins over a disk file of the
// same name, as the main source and as an include. The fixture opens the editor and names its
// file. Each test then loads the buffer with setText, runs the compiler through the machine, and
// looks at the help file written to disk or at the editor's cursor. setText puts the cursor at 0,
// so a test that needs another start has to set it afterwards.
constexpr uint8_t kExitOnEsc[] = {1, 27, 0};

struct EditorSourceTest : ::testing::Test {
  CompilerMachine m;

  void SetUp() override {
    // A fatal failure here keeps gtest from running the test body, so setText never writes into an
    // editor that failed to open.
    ASSERT_EQ(EditorInit(theEditor(), kStandardBufferSize, 1, 1, 80, 24, 255, 3, ".HLS", kExitOnEsc,
                         nullptr),
              0);
    // This name ties the buffer to a source: "t" and "!INCLUDE t" both come to C:\T.HLS and so get
    // the buffer.
    EditorSetFileName(theEditor(), "C:\\T.HLS");
  }
  // Copies without a terminator or a bound, so the text must fit the kStandardBufferSize given to
  // EditorInit.
  void setText(std::string_view text) {
    std::memcpy(theEditor().text, text.data(), text.size());
    theEditor().textLength = uint16_t(text.size());
    theEditor().cursorOffset = 0;
  }
  // The rows of page 1 of T.HLP, "|" starting each.
  std::string firstPageRows() {
    // Link and colour items are dropped, leaving row starts and characters. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::vector<uint8_t> file = m.bytes("t.hlp");
    HelpFileContents c;
    EXPECT_EQ(ReadHelpFile(file, c), HelpFileFault::none);
    HelpPage page;
    EXPECT_EQ(ReadPage(PageBytes(file, c, 1), page), HelpFileFault::none);
    std::string rows;
    WalkPageBody(page.body, [&](const PageItem& i) {
      if (i.kind == PageItem::Kind::rowStart) rows += '|';
      if (i.kind == PageItem::Kind::character) rows += char(i.value);
    });
    return rows;
  }
};

TEST_F(EditorSourceTest, UnsavedChangesAreCompiled) {
  m.put("t.hls", Lines({"!CATEGORY=A", "on disk"}));
  setText(Lines({"!CATEGORY=A", "in the editor"}));
  CompileResult r = m.compile("t");  // completed to C:\T.HLS, the editor's file
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(firstPageRows(), "|in the editor");
  EXPECT_EQ(m.windowRow(3), " Compiling  T.HLS");
}

TEST_F(EditorSourceTest, AWildcardSelectsTheEditorsText) {
  // Nothing is put on disk, so a status of 0 shows that the buffer was the source.
  setText("!CATEGORY=A\r\nlast line without an end");
  CompileResult r = m.compile("*.*");
  ASSERT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(firstPageRows(), "|last line without an end");
  EXPECT_EQ(CurrentHelpFile().view(), "C:\\T.HLP");
}

TEST_F(EditorSourceTest, AnIncludeOfTheEditorsFileReadsTheBuffer) {
  m.put("main.hls", Lines({"!CATEGORY=A", "!INCLUDE t", "end"}));
  m.put("t.hls", Lines({"on disk"}));
  setText(Lines({"from the buffer"}));
  CompileResult r = m.compile("MAIN");
  ASSERT_EQ(r.status, 0) << r.message;
  HelpFileContents c;
  std::vector<uint8_t> file = m.bytes("main.hlp");
  ASSERT_EQ(ReadHelpFile(file, c), HelpFileFault::none);
  std::string text(file.begin(), file.end());
  EXPECT_NE(text.find("from the buffer"), std::string::npos);
  EXPECT_EQ(text.find("on disk"), std::string::npos);
}

// The cursor is a byte offset into the text as typed, before text memories are expanded.
struct CursorCase {
  const char* what;
  std::string text;
  std::string message;
  size_t cursor;  // where the editor's cursor lands
};

class EditorCursorTest : public EditorSourceTest,
                         public ::testing::WithParamInterface<CursorCase> {};

TEST_P(EditorCursorTest, LandsOnTheFault) {
  const CursorCase& c = GetParam();
  setText(c.text);
  // No case expects 3, so a cursor that was not moved fails the comparison below.
  theEditor().cursorOffset = 3;
  CompileResult r = m.compileFailing("*");
  EXPECT_EQ(r.message, c.message);
  EXPECT_EQ(theEditor().cursorOffset, c.cursor);
  EXPECT_EQ(LastCompileDiagnostic().file.view(), "C:\\T.HLS");
  EXPECT_EQ(m.windowRow(11).find(" in "), std::string::npos)
      << "no file name for the editor's text";
}

const std::string kCat = "!CATEGORY=A\r\n";  // 13 bytes

// Columns count from 0 after the 13 bytes of kCat. In "x!!(T)~y" the fault is the y at column 7 as
// typed, although it stands further right once T is expanded. In the line that is too long,
// "~C(1)" takes 5 bytes but no column, so 78 letters fit and the cursor is on the next one, 13 + 5
// + 78.
INSTANTIATE_TEST_SUITE_P(
    Faults, EditorCursorTest,
    ::testing::Values(
        CursorCase{"unknown category", kCat + "abc ~(Nope)x~\r\n", "Category NOPE not found",
                   13 + 6},
        CursorCase{"after a colour code", kCat + "~C(1)ab~x\r\n", "( expected", 13 + 8},
        CursorCase{"through a text memory", "!!T=\"long text\"\r\n" + kCat + "x!!(T)~y\r\n",
                   "( expected", 17 + 13 + 7},
        CursorCase{"in a text memory use", kCat + "x !!(nope)\r\n", "Text memory NOPE not defined",
                   13 + 2},
        CursorCase{"line too long", kCat + "~C(1)" + std::string(80, 'w') + "\r\n",
                   "Line too long. Max window width = 78", 13 + 5 + 78},
        CursorCase{"a carriage return inside the line", kCat + "a\rb~x\r\n", "( expected", 13 + 4},
        CursorCase{"a category directive", "!CATEGORY=A\r\n!CATEGORY=a b\r\n",
                   "!CATEGORY=A already defined", 13 + 9},
        CursorCase{"a directive", kCat + "x\r\n!WINDOW 0\r\n",
                   "!WINDOW x1 y1 x2 y2 (range: 1 1 80 25)", 16},
        CursorCase{"the end of the text", "!REM\r\nlast", "!CATEGORY= expected", 6}),
    [](const ::testing::TestParamInfo<CursorCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(EditorSourceTest, AnErrorInADiskIncludePutsTheCursorOnTheInclude) {
  m.put("part.hls", Lines({"fine", "~x"}));
  setText(kCat + "one\r\n!INCLUDE part\r\n");
  CompileResult r = m.compileFailing("*");
  EXPECT_EQ(r.message, "( expected");
  EXPECT_EQ(theEditor().cursorOffset, 13u + 5u);
  EXPECT_EQ(LastCompileDiagnostic().file.view(), "C:\\PART.HLS");
  EXPECT_EQ(LastCompileDiagnostic().line, 2u);
}

TEST_F(EditorSourceTest, AbortingLeavesTheCursorAlone) {
  std::string text = kCat;
  for (int i = 0; i < 20; ++i) text += "row\r\n";
  setText(text);
  // Twenty rows fit on a page, so no error in the text can move the cursor; the abort gives a
  // message but no place to go to.
  theEditor().cursorOffset = 7;
  m.fe.atPoll[1] = {kSpaceKey};
  m.fe.keys = {kEscKey, kEscKey};
  CompileResult r = m.compile("*");
  EXPECT_EQ(r.message, "Aborted.");
  EXPECT_EQ(theEditor().cursorOffset, 7u);
}

TEST_F(EditorSourceTest, ADiskMainSourceLeavesTheCursorAlone) {
  setText(kCat);
  theEditor().cursorOffset = 4;
  // The faulty source is not the editor's file and does not include it, so its error has no place
  // in the buffer.
  m.put("other.hls", Lines({"!CATEGORY=A", "~x"}));
  m.compileFailing("other");
  EXPECT_EQ(theEditor().cursorOffset, 4u);
}

}  // namespace
}  // namespace quillo::testing
