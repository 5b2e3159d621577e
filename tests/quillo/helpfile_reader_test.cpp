// The help file reader: what it takes from a file, the items of a page, and
// the faults it finds in a damaged or cut file instead of reading past it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "quillo/compiler/helpfile.h"

namespace quillo {
namespace {

// Two categories, three pages, written with the writer and patched as the
// compiler does.
struct SmallFile {
  std::vector<uint8_t> bytes;
  // Offsets into bytes, noted while writing so that tests can aim damage at a known field.
  uint32_t page1 = 0, page2 = 0, page3 = 0, categoryTable = 0, pageTable = 0;

  // Writes in file order: header placeholder, a leading end record, three pages each closed by
  // PageEnd, then the tables. Counts and table offsets are known only at the end, so they are
  // patched into the header last.
  SmallFile() {
    // The sink returns 0 for success; an error it returned would come back from finish.
    HelpFileWriter w(
        [this](std::span<const uint8_t> b) {
          bytes.insert(bytes.end(), b.begin(), b.end());
          return uint16_t(0);
        },
        7);  // small chunks: the writer hands on across record boundaries
    PageSettings s;
    w.HeaderPlaceholder(s.window);
    w.PageEnd(0, s);
    page1 = w.position();
    const uint8_t title[] = {1, 'O', 'n', 'e'};
    w.titleRecord(title);
    // Reads as the letter a; 0, 5, b for a run of five b's; 1, 13, 255, 0 for a link to category
    // 13, page 0, with 255 marking it as stacked; the letter L; 1 for the end of the link; and 2,
    // 14, 112 for a colour pair. A 1 opens a link, or closes the one that is open.
    const uint8_t row[] = {'a', 0, 5, 'b', 1, 13, 255, 0, 'L', 1, 2, 14, 112};
    w.textLine(row);
    w.FrameMark(10);
    w.textLine(row);
    w.PageEnd(10, s);
    page2 = w.position();
    const uint8_t empty[] = {0};
    w.titleRecord(empty);
    // Changed after page 1 is closed, so the new border is stored with pages 2 and 3 and not with
    // page 1.
    s.border = 1;
    w.PageEnd(3, s);
    page3 = w.position();
    w.titleRecord(title);
    w.PageEnd(0, s);
    categoryTable = w.position();
    // Category 1 starts at page 1 and category 2 at page 3, so pages 1 and 2 both belong to the
    // first.
    const uint16_t first[] = {1, 3};
    const CategoryName names[] = {CategoryName("ONE"), CategoryName("TWO2")};
    const uint32_t offsets[] = {page1, page2, page3};
    w.tables(first, names, offsets);
    // Two first-page words take 4 bytes, and two name fields of 13 bytes, a length and up to 12
    // characters, take 26: the page table starts 30 bytes after the category table.
    pageTable = categoryTable + 2 * 2 + 13 * 2;
    // Must run before the patch, because it hands over the bytes still held in an unfilled chunk.
    // EXPECT is used since ASSERT cannot return from a constructor.
    EXPECT_EQ(w.finish(), 0);
    auto patch = HeaderPatch(2, 3, categoryTable, pageTable);
    std::copy(patch.begin(), patch.end(), bytes.begin() + hlp::headerPatchOffset);
  }
};

TEST(HelpFileReader, ReadsHeaderTablesAndPages) {
  SmallFile f;
  HelpFileContents c;
  ASSERT_EQ(ReadHelpFile(f.bytes, c), HelpFileFault::none);
  EXPECT_EQ(c.header.startup, HelpWindow{});
  EXPECT_EQ(c.header.categoryCount, 2);
  EXPECT_EQ(c.header.pageCount, 3);
  EXPECT_EQ(c.header.categoryTableOffset, f.categoryTable);
  EXPECT_EQ(c.firstPages, (std::vector<uint16_t>{1, 3}));
  ASSERT_EQ(c.names.size(), 2u);
  EXPECT_EQ(c.names[1].view(), "TWO2");
  // Page 1 starts at 34: 18 header bytes and the 16 bytes of the leading PageEnd, which are three
  // for the frame mark and 13 for the settings.
  EXPECT_EQ(c.pageOffsets, (std::vector<uint32_t>{34, f.page2, f.page3}));

  HelpPage page;
  ASSERT_EQ(ReadPage(PageBytes(f.bytes, c, 2), page), HelpFileFault::none);
  EXPECT_EQ(page.displayMode, 0);
  EXPECT_TRUE(page.title.empty());
  EXPECT_EQ(std::vector<uint8_t>(page.body.begin(), page.body.end()),
            (std::vector<uint8_t>{0, 0, 3}));  // no text lines: the closing frame mark only
  EXPECT_EQ(page.settings.border, 1);
}

TEST(HelpFileReader, WalksTheItemsOfABody) {
  SmallFile f;
  HelpFileContents c;
  ASSERT_EQ(ReadHelpFile(f.bytes, c), HelpFileFault::none);
  HelpPage page;
  ASSERT_EQ(ReadPage(PageBytes(f.bytes, c, 1), page), HelpFileFault::none);
  EXPECT_EQ(page.displayMode, 1);
  EXPECT_EQ(std::string(page.title.begin(), page.title.end()), "One");
  std::vector<std::string> seen;
  using K = PageItem::Kind;
  EXPECT_EQ(
      WalkPageBody(page.body,
                   [&](const PageItem& i) {
                     switch (i.kind) {
                       case K::rowStart:
                         seen.push_back("row");
                         break;
                       case K::run:
                         seen.push_back("run " + std::to_string(i.count) + "x" + char(i.value));
                         break;
                       case K::frameMark:
                         seen.push_back("mark " + std::to_string(i.value));
                         break;
                       case K::linkStart:
                         // The plus sign stands for a stacked link, so the expected "link 13+ 0"
                         // shows that 255 was read as a mark and not as the page.
                         seen.push_back("link " + std::to_string(i.category) +
                                        (i.stacked ? "+ " : " ") + std::to_string(i.page));
                         break;
                       case K::linkEnd:
                         seen.push_back("end");
                         break;
                       case K::colour:
                         seen.push_back("colour " + std::to_string(i.value) + "," +
                                        std::to_string(i.count));
                         break;
                       case K::character:
                         seen.push_back(std::string(1, char(i.value)));
                         break;
                     }
                   }),
      HelpFileFault::none);
  // Category 13 is a field of the link, not the start of a row.
  const std::vector<std::string> row = {"row", "a",   "run 5xb",      "link 13+ 0",
                                        "L",   "end", "colour 14,112"};
  std::vector<std::string> expected = row;
  // This mark comes from FrameMark between the rows; the one after the second row is from PageEnd,
  // which closes the page with the same 0, 0, 10.
  expected.push_back("mark 10");
  expected.insert(expected.end(), row.begin(), row.end());
  expected.push_back("mark 10");
  EXPECT_EQ(seen, expected);
}

TEST(HelpFileReader, ACommandParameterEndsAtTheFirstBracket) {
  // Items by index: 0 is a link with [dir] as its parameter, brackets kept; 1 the second ], now
  // plain text; 2 the x; 3 the end of the link; 4 a link whose [ is not closed before the row code
  // 13, so it has no parameter; 5 that [ as text.
  const uint8_t body[] = {1,   255, 247, '[', 'd', 'i', 'r', ']', ']',
                          'x', 1,   1,   255, 246, '[', 'a', 13};
  std::vector<PageItem> items;
  ASSERT_EQ(WalkPageBody(body, [&](const PageItem& i) { items.push_back(i); }),
            HelpFileFault::none);
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(std::string(items[0].parameter.begin(), items[0].parameter.end()), "[dir]");
  EXPECT_EQ(items[1].value, ']');
  // Without "]" before the row ends, "[" is text.
  EXPECT_TRUE(items[4].parameter.empty());
  EXPECT_EQ(items[5].value, '[');
}

TEST(HelpFileReader, AnItemCutByTheEndOfTheBody) {
  // Each body stops short of what its last code needs: a colour without its values, a run without
  // its count or character, a link without its page, also after the 255 mark. The walker has to
  // report this instead of reading on.
  const std::vector<std::vector<uint8_t>> cut = {{2, 1}, {0, 5},      {0},
                                                 {1, 4}, {1, 4, 255}, {'a', 2}};
  for (const auto& body : cut)
    EXPECT_EQ(WalkPageBody(body, [](const PageItem&) {}), HelpFileFault::pageBody);
}

TEST(HelpFileReader, ATitleEndsAtARowOrAFrameMark) {
  // Byte 0 is the display mode 3, then comes the title Hi, ended by the frame mark 0, 0, 4. The
  // row 13, x and the closing mark 0, 0, 0 follow, so the body has 3 + 2 + 3 = 8 bytes; the last
  // 13 bytes are the settings.
  const uint8_t page[] = {3, 'H', 'i', 0,    0,    4,    13,   'x', 0, 0,    0,    1,
                          1, 80,  25,  0x17, 0x17, 0x1E, 0x5E, 7,   7, 0x0F, 0x70, 2};
  HelpPage p;
  ASSERT_EQ(ReadPage(page, p), HelpFileFault::none);
  EXPECT_EQ(std::string(p.title.begin(), p.title.end()), "Hi");
  EXPECT_EQ(p.body.size(), 8u);  // overlay mark, row, closing mark
}

// --- Damage ---

struct Damage {
  const char* what;
  // Gets the file after it is written and patched, so the bytes it overwrites stay as it leaves
  // them.
  std::function<void(SmallFile&)> apply;
  HelpFileFault fault;
};

class DamageTest : public ::testing::TestWithParam<Damage> {};

// Every case builds a new file, so damage does not carry over from one case to the next.
TEST_P(DamageTest, IsFound) {
  SmallFile f;
  GetParam().apply(f);
  HelpFileContents c;
  EXPECT_EQ(ReadHelpFile(f.bytes, c), GetParam().fault);
}

// Words in the file are stored low byte first.
void SetWord(SmallFile& f, size_t at, uint16_t v) {
  f.bytes[at] = uint8_t(v), f.bytes[at + 1] = uint8_t(v >> 8);
}

// Byte 2 is in the signature, bytes 3 to 6 hold the start-up window, 7 the category count, 8 and 9
// the page count, and 14 begins the offset of the page table. In the category table the names
// follow the two first-page words from byte 4 on, each with its length first. The 16 end bytes of
// page 2 lie just before page 3, so page3 - 15 is in its frame mark and page3 - 11 is the third
// window value.
INSTANTIATE_TEST_SUITE_P(
    Files, DamageTest,
    ::testing::Values(
        Damage{"signature", [](SmallFile& f) { f.bytes[2] = '2'; }, HelpFileFault::signature},
        Damage{"short header", [](SmallFile& f) { f.bytes.resize(10); }, HelpFileFault::truncated},
        Damage{"no categories", [](SmallFile& f) { f.bytes[7] = 0; }, HelpFileFault::header},
        Damage{"no pages", [](SmallFile& f) { SetWord(f, 8, 0); }, HelpFileFault::header},
        Damage{"too many pages", [](SmallFile& f) { SetWord(f, 8, 2001); }, HelpFileFault::header},
        Damage{"fewer pages than categories", [](SmallFile& f) { SetWord(f, 8, 1); },
               HelpFileFault::header},
        Damage{"start-up window", [](SmallFile& f) { f.bytes[5] = 2; }, HelpFileFault::header},
        Damage{"page table before the names",
               [](SmallFile& f) { f.bytes[14] = uint8_t(f.bytes[14] - 1); }, HelpFileFault::header},
        Damage{"cut in the page table", [](SmallFile& f) { f.bytes.pop_back(); },
               HelpFileFault::truncated},
        Damage{"bytes after the tables", [](SmallFile& f) { f.bytes.push_back(0); },
               HelpFileFault::trailingBytes},
        Damage{"first page not 1", [](SmallFile& f) { SetWord(f, f.categoryTable, 2); },
               HelpFileFault::firstPageTable},
        Damage{"first pages not rising", [](SmallFile& f) { SetWord(f, f.categoryTable + 2, 1); },
               HelpFileFault::firstPageTable},
        Damage{"first page past the pages",
               [](SmallFile& f) { SetWord(f, f.categoryTable + 2, 4); },
               HelpFileFault::firstPageTable},
        Damage{"name of 13", [](SmallFile& f) { f.bytes[f.categoryTable + 4] = 13; },
               HelpFileFault::categoryNames},
        Damage{"empty name", [](SmallFile& f) { f.bytes[f.categoryTable + 4] = 0; },
               HelpFileFault::categoryNames},
        Damage{"lower-case name", [](SmallFile& f) { f.bytes[f.categoryTable + 5] = 'o'; },
               HelpFileFault::categoryNames},
        Damage{"first page offset", [](SmallFile& f) { f.bytes[f.pageTable] = 35; },
               HelpFileFault::pageOffsetTable},
        Damage{"pages out of order",
               [](SmallFile& f) { f.bytes[f.pageTable + 4] = uint8_t(f.page3 + 1); },
               HelpFileFault::pageOffsetTable},
        Damage{"page end without frame mark", [](SmallFile& f) { f.bytes[f.page3 - 15] = 7; },
               HelpFileFault::pageRecord},
        Damage{"page window", [](SmallFile& f) { f.bytes[f.page3 - 11] = 90; },
               HelpFileFault::pageRecord},
        Damage{"display mode", [](SmallFile& f) { f.bytes[f.page2] = 27; },
               HelpFileFault::pageRecord},
        Damage{"colour code over the page end",
               [](SmallFile& f) {
                 // The row's last three bytes, 2, 14, 112, become z, 14, 2. The final 2 then takes
                 // the two zeros of the frame mark as its colours and leaves the 10 over. The end
                 // record itself still looks right, so only walking the body can find this.
                 f.bytes[f.page2 - 19] = 'z';  // the row's colour code becomes text
                 f.bytes[f.page2 - 17] = 2;    // and its last byte one over the frame mark
               },
               HelpFileFault::pageBody}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      // googletest allows only letters, digits and underscores here, so "short header" becomes
      // short_header.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(HelpFileReader, EveryCutOfTheFileIsRefused) {
  SmallFile f;
  for (size_t n = 0; n < f.bytes.size(); ++n) {
    std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + long(n));
    HelpFileContents c;
    // Which fault is found depends on where the cut falls, so the test asks only that there is
    // one.
    EXPECT_NE(ReadHelpFile(cut, c), HelpFileFault::none) << n;
  }
}

TEST(HelpFileReader, APageLargerThanTheViewerBufferIsRefused) {
  // The size that counts is everything before the 13 settings bytes, with the display mode byte
  // and the closing mark: 5014 - 13 = 5001.
  std::vector<uint8_t> page(5014, 'x');  // a body of 5001 bytes
  page[0] = 0;
  std::vector<uint8_t> end = {0, 0, 0, 1, 1, 80, 25, 0x17, 0x17, 0x1E, 0x5E, 7, 7, 0x0F, 0x70, 2};
  // The last 16 bytes become a proper frame mark and settings, so that the size is the only thing
  // wrong with the page.
  std::copy(end.begin(), end.end(), page.end() - 16);
  HelpPage p;
  EXPECT_EQ(ReadPage(page, p), HelpFileFault::pageOffsetTable);
  page.erase(page.begin() + 1);  // a body of exactly 5000 bytes fits
  EXPECT_EQ(ReadPage(page, p), HelpFileFault::none);
}

TEST(HelpFileFormat, DelayBytes) {
  // The pairs 6, 7 and 110, 111 lie on either side of a step in the result, and a delay of 0 still
  // gives 2.
  const std::pair<int32_t, int> cases[] = {{0, 2},    {1, 2},    {6, 2},    {7, 3},
                                           {100, 10}, {110, 10}, {111, 11}, {60000, 245}};
  for (auto [ms, d] : cases) EXPECT_EQ(DelayByte(ms), d) << ms;
}

TEST(HelpFileFormat, SettingsRecordBytes) {
  PageSettings s;
  std::array<uint8_t, 13> expected{1, 1, 80, 25, 0x17, 0x17, 0x1E, 0x5E, 7, 7, 0x0F, 0x70, 2};
  EXPECT_EQ(s.bytes(), expected);
  // Values other than the defaults, so that a FromBytes that skipped the window or the mono
  // colours would not pass.
  s.window = {3, 4, 50, 20};
  s.mono[3] = 9;
  EXPECT_EQ(PageSettings::FromBytes(s.bytes()), s);
}

TEST(HelpFileFormat, AWriteErrorStopsTheSink) {
  int calls = 0;
  // Twelve bytes in chunks of 4 would make three calls. The first returns 101 and later ones would
  // return 0, so the checks show that the first error is kept, the sink is not called again, and
  // position still counts every byte put.
  HelpFileWriter w([&](std::span<const uint8_t>) { return uint16_t(++calls == 1 ? 101 : 0); }, 4);
  for (int i = 0; i < 12; ++i) w.put(uint8_t(i));
  EXPECT_EQ(w.finish(), 101);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.position(), 12u);
}

}  // namespace
}  // namespace quillo
