// Sorting, searching and the printed list.
#include <gtest/gtest.h>

#include "catalog/table/album_list.h"
#include "catalog/table/album_order.h"
#include "tests/catalog/table_scratch.h"

namespace catalog {
namespace {

using catalog_test::Scratch;

// Fills just the fields that these tests sort, search or print. The fixed date keeps the table
// from putting in today's.
Album album(std::string artist, std::string title, int year, std::string format) {
  Album a;
  a.artist = std::move(artist);
  a.title = std::move(title);
  a.year = year;
  a.format = std::move(format);
  a.added = "20240101";
  return a;
}

class Ordered : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    table = AlbumTable::open(s.path("ALBUMS.DBF"), error);
    ASSERT_TRUE(table) << error;
    // Position here is the record number the expected orders refer to. Names are in CP437 bytes,
    // with mixed case and accents, so a plain byte comparison would give other orders.
    std::vector<Album> albums = {
        album("skj\x94ld", "Fjellvind", 1976, "LP"),                // 0
        album("Mara Lindqvist", "North Of The Ferry", 1980, "LP"),  // 1
        album("\x8Eppelbaum", "Orchard", 0, "CD"),                  // 2 A umlaut
        album("Mara Lindqvist", "Caf\x82 Nights", 1978, "Cass"),    // 3
        album("Nadir", "Zenith", 2001, "CD"),                       // 4
        album("Skj\x94ld", "\x99rnens Sang", 1978, "LP"),           // 5
        album("mara lindqvist", "Caf\x82 Nights", 1978, "LP"),      // 6 same as 3 but for case
    };
    for (const Album& a : albums) ASSERT_FALSE(table->add(a));
  }
  // Declared before table, so it is destroyed after it: the table closes its file while the folder
  // object still exists.
  Scratch s;
  std::unique_ptr<AlbumTable> table;
};

TEST_F(Ordered, SortOrders) {
  using V = std::vector<size_t>;
  // Equal artists go by title, which puts 3 and 6 before 1 and 0 before 5. Records 3 and 6 are
  // equal once case is ignored and stay in record order.
  EXPECT_EQ((V{2, 3, 6, 1, 4, 0, 5}), sortedRecords(*table, SortKey::artist));
  EXPECT_EQ((V{3, 6, 0, 1, 2, 5, 4}), sortedRecords(*table, SortKey::title));
  // Within 1978 the artist decides: 3 and 6, then 5. Year 0 means unknown, so record 2 comes last
  // and not first.
  EXPECT_EQ((V{0, 3, 6, 5, 1, 4, 2}), sortedRecords(*table, SortKey::year));  // unknown last
  EXPECT_EQ((V{3, 2, 4, 6, 1, 0, 5}), sortedRecords(*table, SortKey::format));
}

TEST_F(Ordered, FindIgnoresCaseAndAccentsInTheTextFields) {
  Album a = table->at(4);
  a.label = "Parallax Audio";
  a.catno = "NZ-001";
  a.notes = "Signed on the back";
  a.studio = "Kelp Room";
  a.producer = "Ada Quennell";
  a.genre = "Ambient";
  ASSERT_FALSE(table->update(4, a));
  using V = std::vector<size_t>;
  // Hits come in artist order, not record order, hence 3, 6, 1 for lindqvist. Year and format are
  // not searched, so 1978 and cass find nothing although records hold them.
  struct Case {
    const char* text;
    V hits;
  } cases[] = {
      {"CAFE", {3, 6}},      {"skjold", {0, 5}},       {"APPEL", {2}}, {"parallax", {4}},
      {"nz-0", {4}},         {"SIGNED", {4}},          {"kelp", {4}},  {"quennell", {4}},
      {"ambient", {4}},      {"lindqvist", {3, 6, 1}}, {"1978", {}},   {"cass", {}},
      {"no such thing", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hits, findRecords(*table, c.text)) << c.text;
  // Accented letters fold to their base letter, but 92h, the capital AE ligature, folds to its
  // small form 91h. The literal is split because 1 is a hex digit and would be read as part of the
  // 8F escape.
  EXPECT_EQ("cafe \x91 a1", foldText("CAF\x90 \x92 \x8F"
                                     "1"));
}

TEST_F(Ordered, OrderFollowsChanges) {
  using V = std::vector<size_t>;
  // Sorting once before the change matters: an order kept from this call and not renewed would
  // make the next checks fail.
  ASSERT_EQ((V{2, 3, 6, 1, 4, 0, 5}), sortedRecords(*table, SortKey::artist));
  Album a = table->at(4);
  a.artist = "Aardvark";
  ASSERT_FALSE(table->update(4, a));
  EXPECT_EQ((V{4, 2, 3, 6, 1, 0, 5}), sortedRecords(*table, SortKey::artist));
  EXPECT_EQ((V{4, 2, 3, 6, 1, 5}), findRecords(*table, "a"));  // all but Fjellvind
  ASSERT_FALSE(table->add(album("Abba Tribute", "Waterloo", 1974, "LP")));
  // The new album is record 7 and sorts between Aardvark and record 2, in the search result as
  // well.
  EXPECT_EQ((V{4, 7, 2, 3, 6, 1, 5}), findRecords(*table, "a"));
  // Another table of the same size has its own order.
  Scratch other;
  std::string error;
  auto second = AlbumTable::open(other.path("B.DBF"), error);
  // Copied backwards, record n becomes 7 - n. The two albums that differ only in case therefore
  // swap places: old 6 is now 1 and comes before old 3, now 4.
  for (size_t i = table->size(); i > 0; --i) ASSERT_FALSE(second->add(table->at(i - 1)));
  EXPECT_EQ((V{3, 0, 5, 1, 4, 6, 7, 2}), sortedRecords(*second, SortKey::artist));
}

// Pages of the list: each ends in a form feed after 65 line ends, so that
// it fills the 66 lines of a form.
std::vector<std::string> pagesOf(const std::string& list) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = list.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(list.substr(start, ff - start));
  // start is now just past the last form feed, so any difference is text that belongs to no page.
  EXPECT_EQ(list.size(), start) << "text after the last form feed";
  return pages;
}

std::vector<std::string> linesOf(const std::string& page) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The step of 2 skips both CR and LF; a lone LF does not end a line here and stays inside the
  // text.
  for (size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(page.substr(start, end - start));
  EXPECT_EQ(page.size(), start) << "a line without CR LF";
  return lines;
}

TEST(AlbumList, PagesOfSixtySixLines) {
  Scratch s;
  std::string error;
  auto table = AlbumTable::open(s.path("ALBUMS.DBF"), error);
  ASSERT_TRUE(table);
  std::vector<Album> albums;
  for (int i = 0; i < 130; ++i) {
    char artist[32];
    // Names count down while records count up, so record order is the exact reverse of the
    // expected artist order.
    std::snprintf(artist, sizeof artist, "Artist %03d", 129 - i);
    albums.push_back(album(artist, std::string(60, 't'), 1950 + i % 50, "LP"));
  }
  ASSERT_FALSE(table->addAll(albums));
  ASSERT_FALSE(table->setDeleted(0, true));  // "Artist 129" is not listed

  std::string list = albumList(*table, SortKey::artist, "21.12.2025");
  std::vector<std::string> pages = pagesOf(list);
  // Two full pages take 116 albums, which leaves 13 and the total for the third.
  ASSERT_EQ(3u, pages.size());  // 129 albums and the total, 58 a page
  int albumLines = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> lines = linesOf(pages[p]);
    ASSERT_EQ(65u, lines.size()) << "page " << p + 1;
    std::string pageText = "21.12.2025   Page " + std::to_string(p + 1);
    EXPECT_EQ(80u, lines[0].size());
    EXPECT_EQ("Albums by artist - ALBUMS.DBF", lines[0].substr(0, 29));
    // The page text is flush right: 19 characters for page 1, so it starts at column 61 of 80.
    EXPECT_EQ(pageText, lines[0].substr(80 - pageText.size()));
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("Artist                    Title                             Year Format", lines[2]);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u);
      // The column heading also begins with "Artist " and must not be counted as an album.
      if (line.rfind("Artist ", 0) == 0 && line != lines[2]) ++albumLines;
    }
  }
  EXPECT_EQ(129, albumLines);
  std::vector<std::string> first = linesOf(pages[0]);
  // Artist 000 was made with i = 129, so its year is 1950 + 29 = 1979. The title of 60 characters
  // is cut to its 33 columns.
  EXPECT_EQ("Artist 000                " + std::string(33, 't') + " 1979 LP", first[4]);
  EXPECT_EQ("", first[62]);  // the bottom margin
  std::vector<std::string> last = linesOf(pages[2]);
  EXPECT_EQ("Artist 128", last[4 + 12].substr(0, 10));
  // The total stands one line below the end of the albums: 4 + 13 + 1 = 18.
  EXPECT_EQ("129 albums", last[4 + 14]);

  std::string byYear = albumList(*table, SortKey::year, "21.12.2025");
  EXPECT_EQ("Albums by year - ALBUMS.DBF", byYear.substr(0, 27));
}

TEST(AlbumList, EmptyTableIsOnePage) {
  Scratch s;
  std::string error;
  auto table = AlbumTable::open(s.path("ALBUMS.DBF"), error);
  ASSERT_TRUE(table);
  std::vector<std::string> pages = pagesOf(albumList(*table, SortKey::title, "01.01.2026"));
  ASSERT_EQ(1u, pages.size());
  std::vector<std::string> lines = linesOf(pages[0]);
  ASSERT_EQ(65u, lines.size());
  // With no albums the same sum gives 4 + 0 + 1 = 5.
  EXPECT_EQ("0 albums", lines[5]);
}

}  // namespace
}  // namespace catalog
