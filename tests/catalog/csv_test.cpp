// Import of a collection CSV and export back to CSV.
#include "catalog/table/album_csv.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "tests/catalog/table_scratch.h"

namespace catalog {
namespace {

using catalog_test::readFile;
using catalog_test::Scratch;
using catalog_test::writeFile;

// The column order matters: RoundTrip expects an export to begin with exactly these names.
const std::string discogsHeader =
    "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date "
    "Added,Collection Media Condition,Collection Sleeve Condition,Collection Notes";

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. After a failed open the caller therefore still gets the null pointer.
std::unique_ptr<AlbumTable> openTable(const std::string& path) {
  std::string error;
  auto table = AlbumTable::open(path, error);
  EXPECT_TRUE(table) << error;
  return table;
}

Album named(const std::string& artist, const std::string& title) {
  Album a;
  a.artist = artist;
  a.title = title;
  return a;
}

// Returns the first match, deleted or not. The pointer refers to the table's own album, so use it
// before changing the table.
const Album* findTitle(const AlbumTable& table, const std::string& title) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table.at(i).title == title) return &table.at(i);
  return nullptr;
}

TEST(CsvImport, TheSampleCollection) {
  Scratch s;
  auto table = openTable(s.path("ALBUMS.DBF"));
  // The last argument is the day given to rows without a date of their own; the first album keeps
  // its 2019 date.
  ImportReport report =
      importCsv(*table, PCHOST_SOURCE_DIR "/examples/catalog/albums.csv", "20251221");
  EXPECT_EQ("", report.error);
  EXPECT_EQ(30, report.added);
  EXPECT_TRUE(report.skipped.empty());
  EXPECT_EQ(3, report.unmappable);  // the three Japanese characters
  EXPECT_EQ(0, report.truncated);
  ASSERT_EQ(30u, table->size());

  const Album& first = table->at(0);
  EXPECT_EQ("Mara Lindqvist", first.artist);
  // The table holds code page 437, where 0x82 is e acute; the CSV itself is UTF-8.
  EXPECT_EQ("Caf\x82 Nights", first.title);
  EXPECT_EQ("Harbour Lights", first.label);
  EXPECT_EQ("HL 2041", first.catno);
  EXPECT_EQ(1978, first.year);
  EXPECT_EQ("LP", first.format);
  EXPECT_EQ(4, first.rating);
  EXPECT_EQ("Gatefold sleeve", first.notes);
  EXPECT_EQ("20190314", first.added);

  const Album* quoted = findTitle(*table, "Undertow");
  ASSERT_TRUE(quoted);
  EXPECT_EQ("Small tear on spine, \"promo\" stamp", quoted->notes);
  const Album* dated = findTitle(*table, "North Of The Ferry");
  ASSERT_TRUE(dated);
  EXPECT_EQ(1980, dated->year);
  EXPECT_EQ("Lyric sheet, original inner", dated->notes);
  const Album* ep = findTitle(*table, "Amplitude");
  ASSERT_TRUE(ep);
  EXPECT_EQ("12\"", ep->format);
  const Album* unrated = findTitle(*table, "Perigee");
  ASSERT_TRUE(unrated);
  // An empty rating is stored as 0.
  EXPECT_EQ(0, unrated->rating);
  // Each character that could not be mapped became one question mark.
  const Album* japanese = findTitle(*table, "??? (Night Harbour)");
  ASSERT_TRUE(japanese);
  EXPECT_EQ("Tsubame Onkyo", japanese->label);
  const Album* chamber = findTitle(*table, "Kammermusik F\x81r Kleine R\x84ume");
  ASSERT_TRUE(chamber);
  EXPECT_EQ("Anselm Ritter", chamber->artist);    // without the " (2)"
  EXPECT_TRUE(findTitle(*table, "Ornens Sang"));  // O with stroke has no CP437 form: O
}

struct Row {
  int line;
  std::string reason;
  bool operator==(const Row&) const = default;
};

// Copies the skipped entries into Row, which gtest can both compare and print.
std::vector<Row> rows(const ImportReport& report) {
  std::vector<Row> out;
  for (auto& [line, reason] : report.skipped) out.push_back({line, reason});
  return out;
}

// Lets a failed comparison show line and reason instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.line << ": " << r.reason;
}

TEST(CsvImport, BadRowsAreSkippedWithTheirLines) {
  Scratch s;
  auto table = openTable(s.path("ALBUMS.DBF"));
  // The literal with \xFF is split because a hex escape runs on through every hex digit, and the B
  // of "Bytes" is one.
  std::string csv =
      "Artist,Title,Released,Rating,Date Added,Length,Tracks,Unknown Column\r\n"  // 1
      "Mara Lindqvist,Nights,1978,4,2019-03-14,41:07,10,x\r\n"                    // 2 good
      "Too,Few,Fields\r\n"                                                        // 3
      ",,1978,4,2019-03-14,,,\r\n"                                                // 4
      "Ostrava Brass,Parade,1984,7,,,,\r\n"                                       // 5
      "Kettle Drum Union,Steam,unknown,,,,,\r\n"                                  // 6
      "Bad\xFF"
      "Bytes,Title,1990,,,,,\r\n"  // 7
      "\"The Low\r\n"              // 8 good, on two lines
      "Tides\",Undertow,1969,5,,,,\r\n"
      "Nadir,Zenith,2001,3,2019-13-01,,,\r\n"         // 10
      "\"Skj\xC3\xB8ld\"x,Fjellvind,1976,,,,,\r\n"    // 11
      "Sundew,Canopy,2018,,,,,\r\n"                   // 12 good
      "\r\n"                                          // 13 blank
      "Mojave Motel,Neon Vacancy,1992,2,,4217,,\r\n"  // 14
      "Pärkkä,Talvisota,1974,,,,1000,\r\n"            // 15
      "\"Never closed,Title,1990,,,,,\r\n"            // 16
      "Swallowed,By The Quote,1990,,,,,\r\n";
  writeFile(s.path("bad.csv"), csv);
  ImportReport report = importCsv(*table, s.path("bad.csv"), "20251221");
  EXPECT_EQ("", report.error);
  EXPECT_EQ(3, report.added);
  std::vector<Row> expected = {
      {3, "3 fields, the header has 8"},
      {4, "no artist and no title"},
      {5, "Rating: a number from 0 to 5"},
      {6, "Released: \"unknown\" is not a year from 1877 to 2099"},
      {7, "not UTF-8 text"},
      {10, "Date Added: \"2019-13-01\" is not a date"},
      {11, "a quote inside a field that is not doubled"},
      {14, "Length: mm:ss or h:mm:ss, such as 42:17"},
      {15, "Tracks: a number from 0 to 999"},
      {16, "a quoted field that is never closed"},
  };
  EXPECT_EQ(expected, rows(report));
  ASSERT_EQ(3u, table->size());
  EXPECT_EQ("Mara Lindqvist", table->at(0).artist);
  EXPECT_EQ("41:07", table->at(0).length);
  EXPECT_EQ(10, table->at(0).tracks);
  // The line break inside the quoted name became a single space.
  EXPECT_EQ("The Low Tides", table->at(1).artist);  // one line
  EXPECT_EQ("20251221", table->at(1).added);        // no date: today
  EXPECT_EQ("Sundew", table->at(2).artist);
}

TEST(CsvImport, FilesThatAreNoCollectionAddNothing) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  auto table = openTable(path);
  ASSERT_FALSE(table->add(named("Mara Lindqvist", "Nights")));
  // Taken after the add, so the comparisons below also prove that the existing album is untouched
  // on disk.
  std::string before = readFile(path);
  writeFile(s.path("other.csv"), "Name,Price\nTeapot,12\n");
  writeFile(s.path("empty.csv"), "");
  struct Case {
    std::string file, error;
  } cases[] = {
      {s.path("other.csv"), "Not a collection CSV: line 1 has no Artist or Title column"},
      {s.path("empty.csv"), "The file is empty"},
      {s.path("missing.csv"),
       "Cannot open " + s.path("missing.csv") + ": No such file or directory"},
  };
  // The cases share one table, so an album added by one of them would also show in the next.
  for (const Case& c : cases) {
    ImportReport report = importCsv(*table, c.file, "20251221");
    EXPECT_EQ(c.error, report.error);
    EXPECT_EQ(0, report.added);
    EXPECT_EQ(1u, table->size());
    EXPECT_EQ(before, readFile(path));
  }
}

TEST(CsvImport, CountsCharactersWithoutStandIn) {
  Scratch s;
  auto table = openTable(s.path("ALBUMS.DBF"));
  // ö and é are in code page 437; ł and the quotes and dash have stand-ins; the
  // Chinese characters and the snowman have none.
  writeFile(s.path("t.csv"), discogsHeader +
                                 "\n"
                                 "1,Mot\xC3\xB6rhead,\xE2\x80\x9C\xC5\x81\xC3\xB3"
                                 "d\xC5\xBA\xE2\x80"
                                 "\x9D \xE2\x80\x93 Caf\xC3\xA9,,LP,,1980,,,,,,\xE4\xB8\xAD\xE6\x96"
                                 "\x87 \xE2\x98\x83\n");
  // Characters are counted, not bytes: two Chinese characters and the snowman take nine bytes in
  // UTF-8 and give 3. Replacements such as L for the L with stroke are not counted.
  ImportReport report = importCsv(*table, s.path("t.csv"), "20251221");
  EXPECT_EQ("", report.error);
  EXPECT_EQ(1, report.added);
  EXPECT_EQ(3, report.unmappable);
  ASSERT_EQ(1u, table->size());
  EXPECT_EQ("Mot\x94rhead", table->at(0).artist);
  EXPECT_EQ(
      "\"L\xA2"
      "dz\" - Caf\x82",
      table->at(0).title);
  EXPECT_EQ("?? ?", table->at(0).notes);
}

// Counts the fields cut, not the characters lost: the title goes from 70 to 50 and the notes from
// 61 to 60, which makes 2. The row is still added.
TEST(CsvImport, LongFieldsAreCutAndCounted) {
  Scratch s;
  auto table = openTable(s.path("ALBUMS.DBF"));
  writeFile(s.path("t.csv"), "Artist,Title,Collection Notes\nShort," + std::string(70, 't') + "," +
                                 std::string(61, 'n') + "\n");
  ImportReport report = importCsv(*table, s.path("t.csv"), "20251221");
  EXPECT_EQ(1, report.added);
  EXPECT_EQ(2, report.truncated);
  EXPECT_EQ(std::string(50, 't'), table->at(0).title);
  EXPECT_EQ(std::string(60, 'n'), table->at(0).notes);
}

TEST(CsvExport, RoundTrip) {
  Scratch s;
  auto table = openTable(s.path("ALBUMS.DBF"));
  ImportReport report =
      importCsv(*table, PCHOST_SOURCE_DIR "/examples/catalog/albums.csv", "20251221");
  ASSERT_EQ(30, report.added);
  // Our own fields and a deleted album, which is not exported.
  Album a = table->at(2);
  // These five fields have no column in discogsHeader, so they survive only if the export adds
  // columns for them.
  a.genre = "Industrial";
  a.studio = "Boiler House, Leeds";
  a.producer = "Ada Quennell";
  a.length = "1:02:33";
  a.tracks = 12;
  ASSERT_FALSE(table->update(2, a));
  ASSERT_FALSE(table->setDeleted(5, true));
  ASSERT_FALSE(exportCsv(*table, s.path("out.csv")));

  std::string csv = readFile(s.path("out.csv"));
  std::string header = discogsHeader + ",Genre,Studio,Producer,Length,Tracks";
  std::string quotedHeader;
  // Builds the expected header with each name in quotes. For the last name find returns npos,
  // which min turns into the size; start then becomes size + 1 and the loop ends. With "A,B" start
  // goes 0, 2, 4.
  for (size_t start = 0; start <= header.size();) {
    size_t comma = std::min(header.find(',', start), header.size());
    quotedHeader += (start ? "," : "") + ("\"" + header.substr(start, comma - start) + "\"");
    start = comma + 1;
  }
  EXPECT_EQ(quotedHeader + "\r\n", csv.substr(0, csv.find('\n') + 1));
  EXPECT_NE(std::string::npos, csv.find("\"Caf\xC3\xA9 Nights\""));  // UTF-8 again
  // Quotes inside a field are doubled on the way out.
  EXPECT_NE(std::string::npos, csv.find("\"Small tear on spine, \"\"promo\"\" stamp\""));

  auto again = openTable(s.path("AGAIN.DBF"));
  // A different day from the first import, so a date lost in the export would come back as
  // 20000101 instead of the original.
  ImportReport back = importCsv(*again, s.path("out.csv"), "20000101");
  EXPECT_EQ("", back.error);
  EXPECT_TRUE(back.skipped.empty());
  // The question marks stored by the first import are plain characters now, so nothing is left to
  // replace.
  EXPECT_EQ(0, back.unmappable);
  // The 30 sample albums less the one marked deleted.
  ASSERT_EQ(29, back.added);
  for (size_t i = 0; i < table->size(); ++i) {
    if (table->at(i).deleted) continue;
    bool found = false;
    // Searches the whole second table, so the order of the albums is not part of what is checked.
    for (size_t j = 0; j < again->size(); ++j) found = found || again->at(j) == table->at(i);
    EXPECT_TRUE(found) << table->at(i).artist << " / " << table->at(i).title;
  }
}

TEST(CsvExport, FailureIsReportedAndTheOldFileKept) {
  Scratch s;
  auto table = openTable(s.path("ALBUMS.DBF"));
  ASSERT_FALSE(table->add(named("Mara Lindqvist", "Nights")));
  // The message ends in the system's own text for the error.
  EXPECT_EQ("Cannot write " + s.path("no/such/dir.csv") + ": No such file or directory",
            exportCsv(*table, s.path("no/such/dir.csv")).value_or(""));
  writeFile(s.path("old.csv"), "keep me");
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored the write fails with "File too large" instead, and the export can report it.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. Ten bytes do not
  // even hold the header line.
  limit.rlim_cur = 10;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::optional<std::string> result = exportCsv(*table, s.path("old.csv"));
  // Restored before the checks, since the limit holds for the whole process, including any file
  // that the test output goes to.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ("Cannot write " + s.path("old.csv") + ": File too large", result.value_or(""));
  // A failed export must leave the earlier contents whole, neither emptied nor partly overwritten.
  EXPECT_EQ("keep me", readFile(s.path("old.csv")));
}

TEST(CsvImport, FailedWriteAddsNothing) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  auto table = openTable(path);
  // The table file already exists with no albums in it; these bytes are what must remain after the
  // failure.
  std::string before = readFile(path);
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // Leaves room for some albums but not all. The field widths add up to 316 bytes, 317 with the
  // dBase deletion flag, so 3000 bytes hold nine whole records of the 30.
  limit.rlim_cur = before.size() + 3000;
  setrlimit(RLIMIT_FSIZE, &limit);
  ImportReport report =
      importCsv(*table, PCHOST_SOURCE_DIR "/examples/catalog/albums.csv", "20251221");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ("Not saved: File too large", report.error);
  EXPECT_EQ(0, report.added);
  // Memory and disk must agree: neither may keep the albums that did fit under the limit.
  EXPECT_EQ(0u, table->size());
  EXPECT_EQ(before, readFile(path));
}

}  // namespace
}  // namespace catalog
