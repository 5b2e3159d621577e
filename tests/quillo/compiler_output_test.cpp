// Whole help files as the compiler writes them, byte for byte, and read
// back by the reader the viewer uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quillo/compiler_test_machine.h"

namespace quillo::testing {
namespace {

// The expected bytes of a help file, spelled out.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(int v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& u16(int v) { return u8(v & 0xFF).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
  Bytes& text(std::string_view s) {
    for (char c : s) u8(uint8_t(c));
    return *this;
  }
  Bytes& repeat(int v, int n) {
    for (int i = 0; i < n; ++i) u8(v);
    return *this;
  }
  Bytes& settings(std::initializer_list<int> thirteen) {
    for (int v : thirteen) u8(v);
    return *this;
  }
  Bytes& defaultSettings() {
    return settings({1, 1, 80, 25, 0x17, 0x17, 0x1E, 0x5E, 0x07, 0x07, 0x0F, 0x70, 2});
  }
  Bytes& PageEnd(int delay) { return u8(0).u8(0).u8(delay).defaultSettings(); }
  Bytes& name(std::string_view n) {
    u8(int(n.size())).text(n);
    return repeat(0, 12 - int(n.size()));
  }
  size_t size() const { return b.size(); }
  // Bytes 7-17 of the header.
  void Patch(int k, int n, uint32_t categoryTable, uint32_t pageTable) {
    b[7] = uint8_t(k);
    b[8] = uint8_t(n), b[9] = uint8_t(n >> 8);
    for (int i = 0; i < 4; ++i) b[size_t(10 + i)] = uint8_t(categoryTable >> (8 * i));
    for (int i = 0; i < 4; ++i) b[size_t(14 + i)] = uint8_t(pageTable >> (8 * i));
  }
};

Bytes Header(int x1 = 1, int y1 = 1, int x2 = 80, int y2 = 25) {
  Bytes h;
  h.text("QV1").u8(x1).u8(y1).u8(x2).u8(y2).text("00000000000");
  return h;
}

struct OutputTest : ::testing::Test {
  CompilerMachine m;

  // Compiles and returns the help file, checked by the reader.
  std::vector<uint8_t> compiled(std::string_view source, HelpFileContents* contents = nullptr) {
    CompileResult r = m.compileText(source);
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.message, "");
    std::vector<uint8_t> file = m.bytes("t.hlp");
    HelpFileContents read;
    EXPECT_EQ(ReadHelpFile(file, read), HelpFileFault::none);
    if (contents) *contents = read;
    return file;
  }
};

TEST_F(OutputTest, OnePageFileHasHeaderLeadInTitleLineAndTables) {
  std::vector<uint8_t> file = compiled(Lines({"!CATEGORY=Intro \"Hello\" Display=B", "Hi"}));
  Bytes e = Header();
  e.PageEnd(0);           // lead-in record, offset 18
  e.u8(2).text("Hello");  // title record, offset 34, display B
  e.u8(13).text("Hi");    // one row
  e.PageEnd(0);           // page end record
  uint32_t categoryTable = uint32_t(e.size());
  e.u16(1).name("INTRO");  // first-page table, name table
  uint32_t pageTable = uint32_t(e.size());
  e.u32(34);  // page offset table
  e.Patch(1, 1, categoryTable, pageTable);
  EXPECT_EQ(file, e.b);
  EXPECT_EQ(categoryTable, 59u);
}

TEST_F(OutputTest, PagesOverlaysDelaysAndSettingsRecords) {
  std::vector<uint8_t> file = compiled(Lines({
      "!WINDOW 5 3 40 12",
      "!CATEGORY=A \"T\"",
      "one",
      "!DELAY 100",
      "!OVERLAY",
      "two",
      "!COLORS 31 0 14 0 0 112 0 0",
      "!BORDER 1",
      "!PAGE 2",
      "!WINDOW 1 1 80 25",
      "!PAGE 3 \"New\" display=Z",
      "!DELAY 1",
      "!CATEGORY=B",
  }));
  auto settings = [](Bytes& b, int x1, int y1, int x2, int y2, int border, bool coloured) {
    b.settings({x1, y1, x2, y2, coloured ? 31 : 0x17, 0x17, coloured ? 14 : 0x1E, 0x5E, 0x07,
                coloured ? 112 : 0x07, 0x0F, 0x70, border});
  };
  Bytes e = Header(5, 3, 40, 12);
  e.u8(0).u8(0).u8(0);
  settings(e, 5, 3, 40, 12, 2, false);  // lead-in: the settings in force at the first page
  uint32_t page1 = uint32_t(e.size());
  e.u8(0).text("T").u8(13).text("one");
  e.u8(0).u8(0).u8(10).u8(13).text("two");  // overlay frame mark with delay 10
  e.u8(0).u8(0).u8(10);
  settings(e, 5, 3, 40, 12, 1, true);  // page 1 ends with what stood before "!PAGE 2"
  uint32_t page2 = uint32_t(e.size());
  e.u8(0).text("T");  // "!PAGE 2" without a title repeats the previous title record
  e.u8(0).u8(0).u8(10);
  settings(e, 1, 1, 80, 25, 1, true);
  uint32_t page3 = uint32_t(e.size());
  e.u8(26).text("New");  // display Z, written as 26
  e.u8(0).u8(0).u8(2);   // "!DELAY 1" stores 2
  settings(e, 1, 1, 80, 25, 1, true);
  uint32_t page4 = uint32_t(e.size());
  e.u8(0);  // "!CATEGORY=B" without a title: an empty title record
  e.u8(0).u8(0).u8(2);
  settings(e, 1, 1, 80, 25, 1, true);
  uint32_t categoryTable = uint32_t(e.size());
  e.u16(1).u16(4).name("A").name("B");
  uint32_t pageTable = uint32_t(e.size());
  e.u32(page1).u32(page2).u32(page3).u32(page4);
  e.Patch(2, 4, categoryTable, pageTable);
  EXPECT_EQ(file, e.b);
}

TEST_F(OutputTest, RunsLinksAndColourCodesInRows) {
  HelpFileContents contents;
  std::vector<uint8_t> file =
      compiled(Lines({
                   "!CATEGORY=Intro",
                   "~(Intro)Start~",                    // not padded: the link closes
                   "xaaay aaaay",                       // 3 stay plain, 4 become a run
                   std::string(78, '='),                // a run; the last byte stands alone
                   "~C(14)a",                           // colour code, padded to the width
                   "~c(15,112)~(Later,2+)b",            // open link at the end: padded, closed
                   "~(SPECIAL,246)[dir /w]Run~ ~C(0)",  // a DOS command parameter, then a colour
                   "!CATEGORY=Later",
                   "!PAGE 2",
               }),
               &contents);
  std::vector<uint8_t> rows(file.begin() + 34, file.begin() + contents.pageOffsets[1]);
  Bytes e;
  e.u8(0);  // empty title record
  e.u8(13).u8(1).u8(1).u8(0).text("Start").u8(1);
  e.u8(13).text("xaaay ").u8(0).u8(4).text("a").text("y");
  e.u8(13).u8(0).u8(77).text("=").text("=");
  e.u8(13).u8(2).u8(14).u8(14).text("a").u8(0).u8(77).text(" ");
  e.u8(13).u8(2).u8(15).u8(112).u8(1).u8(2).u8(255).u8(2).text("b").u8(0).u8(77).text(" ").u8(1);
  e.u8(13).u8(1).u8(255).u8(246).text("[dir /w]Run").u8(1).text(" ").u8(2).u8(0).u8(0);
  e.u8(0).u8(74).text(" ");  // the colour code pads: 78 - 4 columns
  e.PageEnd(0);
  EXPECT_EQ(rows, e.b);
  EXPECT_EQ(contents.header.categoryCount, 2);
  EXPECT_EQ(contents.firstPages, (std::vector<uint16_t>{1, 2}));
}

TEST_F(OutputTest, PaddingOfOneOrTwoColumnsUsesBlanks) {
  std::vector<uint8_t> file = compiled(Lines({
      "!WINDOW 1 1 6 10",  // inner width 4
      "!CATEGORY=A",
      "~C(7)ab",   // two columns left: two blanks
      "~C(7)abc",  // one column left: one blank
      "~C(7)a",    // three left: a run
  }));
  Bytes e;
  e.u8(0);
  e.u8(13).u8(2).u8(7).u8(7).text("ab  ");
  e.u8(13).u8(2).u8(7).u8(7).text("abc ");
  e.u8(13).u8(2).u8(7).u8(7).text("a").u8(0).u8(3).text(" ");
  std::vector<uint8_t> rows(file.begin() + 34, file.begin() + 34 + long(e.size()));
  EXPECT_EQ(rows, e.b);
}

TEST_F(OutputTest, AutopageStartsTheNextPageWhenTheWindowIsFull) {
  HelpFileContents contents;
  std::vector<uint8_t> file = compiled(Lines({
                                           "!WINDOW 1 1 80 6",  // four inner rows
                                           "!AUTOPAGE",
                                           "!CATEGORY=A \"Title\"",
                                           "1",
                                           "2",
                                           "3",
                                           "4",
                                           "5",
                                           "!PAGE 3",
                                           "6",
                                       }),
                                       &contents);
  ASSERT_EQ(contents.header.pageCount, 3);
  std::span<const uint8_t> second = PageBytes(file, contents, 2);
  HelpPage page;
  ASSERT_EQ(ReadPage(second, page), HelpFileFault::none);
  EXPECT_EQ(std::string(page.title.begin(), page.title.end()), "Title");  // the previous title
  EXPECT_EQ(std::vector<uint8_t>(page.body.begin(), page.body.end()),
            (std::vector<uint8_t>{13, '5', 0, 0, 0}));
}

TEST_F(OutputTest, LinksMayNameCategoriesDefinedFurtherOn) {
  HelpFileContents contents;
  std::vector<uint8_t> file = compiled(
      Lines({"!CATEGORY=First", "~(Third,2)x~ ~(second)y~", "!CATEGORY=Second", "!CATEGORY=Third"}),
      &contents);
  std::span<const uint8_t> first = PageBytes(file, contents, 1);
  HelpPage page;
  ASSERT_EQ(ReadPage(first, page), HelpFileFault::none);
  std::vector<PageItem> links;
  WalkPageBody(page.body, [&](const PageItem& item) {
    if (item.kind == PageItem::Kind::linkStart) links.push_back(item);
  });
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].category, 3);
  EXPECT_EQ(links[0].page, 2);
  EXPECT_EQ(links[1].category, 2);
  EXPECT_EQ(contents.names[2].view(), "THIRD");
}

TEST_F(OutputTest, TheSharedTablesHoldTheCompiledFile) {
  compiled(Lines({"!WINDOW 2 2 60 20", "!CATEGORY=One", "!PAGE 2", "!CATEGORY=Two"}));
  const HelpTables& t = SharedHelpTables();
  EXPECT_EQ(t.categoryCount, 2);
  EXPECT_EQ(t.pageCount, 3);
  EXPECT_EQ(t.categoryNames[0].view(), "ONE");
  EXPECT_EQ(t.categoryNames[1].view(), "TWO");
  EXPECT_EQ(t.firstPages[0], 1);
  EXPECT_EQ(t.firstPages[1], 3);
  EXPECT_EQ(t.currentWindow, (HelpWindow{2, 2, 60, 20}));
  EXPECT_EQ(CurrentHelpFile().view(), "C:\\T.HLP");
}

TEST_F(OutputTest, ACategoryOnlyTheCompilePassSeesStillHasItsName) {
  HelpFileContents contents;
  compiled(Lines({"!CATEGORY=A", "!DEFINE X", "!IF X", "!CATEGORY=B", "!ENDIF"}), &contents);
  EXPECT_EQ(contents.header.categoryCount, 2);
  ASSERT_EQ(contents.names.size(), 2u);
  EXPECT_EQ(contents.names[1].view(), "B");
}

TEST_F(OutputTest, ATitleOfTheFullLengthAndAByteZeroInIt) {
  std::string title(90, 't');
  std::string line = "!CATEGORY=A \"" + title + "\"";
  std::vector<uint8_t> file = compiled(Lines({line, "!PAGE 2 \"a" + std::string(1, '\0') + "b\""}));
  Bytes e;
  e.u8(0).text(std::string(79, 't'));  // the record is cut to 80 bytes
  e.PageEnd(0);
  e.u8(0).text("a b");  // byte 0 would end the title: a blank stands for it
  std::vector<uint8_t> start(file.begin() + 34, file.begin() + 34 + long(e.size()));
  EXPECT_EQ(start, e.b);
}

TEST_F(OutputTest, LinesFromEitherLineEndAndTheEndOfFile) {
  // LF alone, CR LF, a last line without an end, and Ctrl-Z ending the file.
  std::vector<uint8_t> file = compiled("!CATEGORY=A\na\r\nb\x1Aignored");
  Bytes e;
  e.u8(0).u8(13).text("a").u8(13).text("b").PageEnd(0);
  std::vector<uint8_t> page(file.begin() + 34, file.begin() + 34 + long(e.size()));
  EXPECT_EQ(page, e.b);
}

TEST_F(OutputTest, TextMemoriesExpandAsTheyStandWhereTheyAreUsed) {
  HelpFileContents contents;
  std::vector<uint8_t> file = compiled(Lines({
                                           "!!A=\"x\"",
                                           "!!T=\"~(Intro)\"",
                                           "!CATEGORY=Intro \"Title !!(a)\"",
                                           "1 !!(A) !!(t)",  // a tilde from a memory stays a tilde
                                           "!!a=\"y\"",
                                           "2 !!(A)",
                                       }),
                                       &contents);
  HelpPage page;
  ASSERT_EQ(ReadPage(PageBytes(file, contents, 1), page), HelpFileFault::none);
  EXPECT_EQ(std::string(page.title.begin(), page.title.end()), "Title x");
  Bytes e;
  e.u8(13).text("1 x ~(Intro)").u8(13).text("2 y").u8(0).u8(0).u8(0);  // and the closing mark
  EXPECT_EQ(std::vector<uint8_t>(page.body.begin(), page.body.end()), e.b);
}

TEST_F(OutputTest, ALongLineIsCutTo255Characters) {
  // 50 colour codes take 250 characters and no column; of the letters only
  // the five within the first 255 characters are compiled.
  std::string line;
  for (int i = 0; i < 50; ++i) line += "~C(1)";
  line += "abcde" + std::string(45, 'x');
  HelpFileContents contents;
  std::vector<uint8_t> file = compiled(Lines({"!CATEGORY=A", line}), &contents);
  HelpPage page;
  ASSERT_EQ(ReadPage(PageBytes(file, contents, 1), page), HelpFileFault::none);
  int colours = 0;
  std::string letters;
  WalkPageBody(page.body, [&](const PageItem& item) {
    if (item.kind == PageItem::Kind::colour) ++colours;
    if (item.kind == PageItem::Kind::character) letters += char(item.value);
  });
  EXPECT_EQ(colours, 50);
  EXPECT_EQ(letters, "abcde");
}

}  // namespace
}  // namespace quillo::testing
