// catalog as a user runs it: one command starts the loader in child mode with
// catalog as its child; the key script drives the loader's menus and
// catalog's screens; the dumps show what the screen held.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "catalog/app.h"
#include "catalog/table/album.h"
#include "catalog/table/album_list.h"
#include "catalog/table/album_table.h"
#include "tests/catalog/e2e_catalog_run.h"

namespace {

using namespace catalogrun;
using pcrun::dumpRows;
using pcrun::readFile;
using pcrun::shows;
namespace fs = std::filesystem;

std::unique_ptr<catalog::AlbumTable> reopen(const Scratch& scratch) {
  std::string error;
  auto table = catalog::AlbumTable::open(tablePath(scratch), error);
  EXPECT_TRUE(table) << error;
  return table;
}

TEST(CatalogRun, MainMenuOffersEveryItemAndQuits) {
  Scratch scratch;
  Outcome run = runCatalog(scratch, "<dump>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  pcrun::Lines menu = dumpRows(scratch, 1);
  for (const char* item :
       {"Browse the albums", "Add an album", "Find albums", "Print a list", "Import a CSV file",
        "Export to CSV", "Clean up deleted", "Help", "Quit"})
    EXPECT_TRUE(shows(menu, item)) << item;
  EXPECT_TRUE(shows(menu, "ALBUMS.DBF: 0 albums"));
  EXPECT_TRUE(run.screenHas("Album catalogue closed: 0 albums"));
  // The table was made with the field layout.
  EXPECT_TRUE(fs::exists(tablePath(scratch)));
}

TEST(CatalogRun, HelpFromTheMenuAndF1OnAScreen) {
  Scratch scratch;
  Outcome run = runCatalog(scratch, "H<dump><Enter>B<F1><dump><Esc><Esc>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Help: press any key to go back"));
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Ins switches insert and overwrite"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "Help: press any key to go back"));
}

TEST(CatalogRun, AddAnAlbumThroughTheForm) {
  Scratch scratch;
  // Tab goes down the fields: artist, title, label, catno, year, format, genre,
  // studio, producer, length, tracks, rating.
  Outcome run = runCatalog(scratch,
                           "AQuiet Harbour<Tab>Tidal Lines<Tab>Shoreline<Tab>SHV-101<Tab>1979<Tab>"
                           "LP<Tab>Folk<Tab><Tab><Tab>41:07<Tab>9<Tab>4<dump><F2>"
                           "B<dump><Esc>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "New album"));
  pcrun::Lines list = dumpRows(scratch, 2);
  EXPECT_TRUE(shows(list, "Quiet Harbour"));
  EXPECT_TRUE(shows(list, "Album 1 of 1"));
  auto table = reopen(scratch);
  ASSERT_EQ(table->size(), 1u);
  const catalog::Album& album = table->at(0);
  EXPECT_EQ(album.artist, "Quiet Harbour");
  EXPECT_EQ(album.title, "Tidal Lines");
  EXPECT_EQ(album.catno, "SHV-101");
  EXPECT_EQ(album.year, 1979);
  EXPECT_EQ(album.length, "41:07");
  EXPECT_EQ(album.tracks, 9);
  EXPECT_EQ(album.rating, 4);
  EXPECT_EQ(album.added, catalog::todayYmd());
}

// The table catalog wrote, read by an independent reader of dBase tables
// (Debian's python3-dbfread, for the system's Python).
TEST(CatalogRun, TableReadsBackWithAnotherReader) {
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-dbfread is not installed";
  Scratch scratch;
  Outcome run = runCatalog(scratch, "AAmber Road<Tab>Dust and Gold<Tab><Tab><Tab>1994<F2>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string script =
      "import dbfread,sys\n"
      "t=dbfread.DBF(sys.argv[1],encoding='cp437')\n"
      "print(' '.join('%s:%s:%d'%(f.name,f.type,f.length) for f in t.fields))\n"
      "for r in t: print(r['ARTIST'],'|',r['TITLE'],'|',r['YEAR'])\n";
  pcrun::writeFile(scratch.path() / "read.py", script);
  std::string out = (scratch.path() / "read.out").string();
  ASSERT_EQ(std::system(("/usr/bin/python3 " + (scratch.path() / "read.py").string() + " " +
                         tablePath(scratch) + " > " + out)
                            .c_str()),
            0);
  pcrun::Lines lines = pcrun::splitLines(readFile(out));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "ARTIST:C:40 TITLE:C:50 LABEL:C:30 CATNO:C:20 YEAR:N:4 FORMAT:C:12 GENRE:C:20 "
            "STUDIO:C:30 PRODUCER:C:30 LENGTH:C:8 TRACKS:N:3 RATING:N:1 NOTES:C:60 ADDED:D:8");
  EXPECT_EQ(lines[1], "Amber Road | Dust and Gold | 1994");
}

// A field with a check keeps the cursor when its text is wrong, and says why.
TEST(CatalogRun, FormChecksFieldsAsTheyAreLeft) {
  struct Case {
    const char* name;
    std::string tabsToField;
    std::string text;
    std::optional<std::string> (*check)(std::string_view);
  };
  const Case cases[] = {
      {"year", "<Tab><Tab><Tab><Tab>", "19x", catalog::checkYear},
      {"length", "<Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab>", "4:7", catalog::checkLength},
      {"tracks", "<Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab>", "x1", catalog::checkTracks},
      {"rating", "<Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab>", "7",
       catalog::checkRating},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    auto reason = c.check(c.text);
    ASSERT_TRUE(reason) << c.name << ": the check must refuse " << c.text;
    Outcome run =
        runCatalog(scratch, "AArtist" + c.tabsToField + c.text + "<Tab><dump><F2><dump><Esc>YQ");
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    pcrun::Lines left = dumpRows(scratch, 1), saved = dumpRows(scratch, 2);
    EXPECT_NE(left[0].find(*reason), std::string::npos) << c.name << ": " << left[0];
    EXPECT_NE(saved[0].find(*reason), std::string::npos) << c.name << ": " << saved[0];
    EXPECT_EQ(reopen(scratch)->size(), 0u) << c.name;
  }
}

TEST(CatalogRun, FormRefusesAnAlbumWithoutArtistAndTitle) {
  Scratch scratch;
  auto reason = catalog::checkAlbum(catalog::Album{});
  ASSERT_TRUE(reason);
  Outcome run = runCatalog(scratch, "A<Tab><Tab>Label<F2><dump><Esc>YQ");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(dumpRows(scratch, 1)[0].find(*reason), std::string::npos);
  EXPECT_EQ(reopen(scratch)->size(), 0u);
}

// Home, End, Left, Right, Backspace, Del and Ins in a field, and Shift-Tab
// and Up back to it.
TEST(CatalogRun, FormEditsInPlace) {
  Scratch scratch;
  Outcome run = runCatalog(scratch,
                           "Aabcd<Home><Del>A<End><BS>D<Left><Ins>X<Tab>T<S-Tab><End>!<Down><Up>"
                           "<Right>?<F2>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  auto table = reopen(scratch);
  ASSERT_EQ(table->size(), 1u);
  // abcd -> Home Del: bcd -> A: Abcd -> End BS: Abc -> D: AbcD -> Left, Ins
  // (overwrite) X: AbcX -> ... End !: AbcX! -> Down Up: back at the start
  // -> Right ?: A?cX! (still overwriting).
  EXPECT_EQ(table->at(0).artist, "A?cX!");
  EXPECT_EQ(table->at(0).title, "T");
}

TEST(CatalogRun, EscAsksBeforeDroppingChanges) {
  Scratch scratch;
  Outcome run = runCatalog(scratch, "AChanged<Esc><dump>N<dump><Esc>Y<dump>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Leave without saving the changes?"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "Changed"));
  EXPECT_TRUE(shows(dumpRows(scratch, 3), "Browse the albums"));
  EXPECT_EQ(reopen(scratch)->size(), 0u);
  // Nothing changed: Esc leaves at once.
  Outcome quiet = runCatalog(scratch, "A<Esc><dump>Q");
  ASSERT_EQ(quiet.status, 0) << quiet.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Browse the albums"));
}

TEST(CatalogRun, ImportReportsAndBrowseSortsJumpsAndMarks) {
  Scratch scratch;
  pcrun::writeFile(scratch.path() / "three.csv", kThreeAlbums);
  Outcome run = runCatalog(scratch, "I" + (scratch.path() / "three.csv").string() +
                                        "<Enter><dump><Enter>"
                                        "B<dump><F7><dump>ma<dump><Del><dump><Up><Del><Del>"
                                        "<dump><Esc>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "3 albums added."));
  pcrun::Lines byArtist = dumpRows(scratch, 2);
  // Rows 4-6: Amber Road, Marlow Keys, Quiet Harbour.
  EXPECT_NE(byArtist[4].find("Amber Road"), std::string::npos);
  EXPECT_NE(byArtist[5].find("Marlow Keys"), std::string::npos);
  EXPECT_NE(byArtist[6].find("Quiet Harbour"), std::string::npos);
  EXPECT_NE(byArtist[0].find("Album 1 of 3"), std::string::npos);
  pcrun::Lines byYear = dumpRows(scratch, 3);
  EXPECT_NE(byYear[4].find("1979"), std::string::npos);
  EXPECT_NE(byYear[5].find("1987"), std::string::npos);
  EXPECT_NE(byYear[6].find("1994"), std::string::npos);
  EXPECT_TRUE(shows(byYear, "by year"));
  // F7 sorts by year; typing "ma" in year order finds nothing, by artist it
  // would; the jump text shows on the status row.
  EXPECT_NE(dumpRows(scratch, 4)[0].find("ma"), std::string::npos);
  auto table = reopen(scratch);
  size_t marked = 0;
  for (size_t r = 0; r < table->size(); ++r) marked += table->at(r).deleted;
  EXPECT_EQ(marked, 1u);  // one Del, then Del Del on another: marked and recalled
  EXPECT_TRUE(shows(dumpRows(scratch, 5), "Marked deleted"));
}

TEST(CatalogRun, TypingJumpsToTheFirstMatch) {
  Scratch scratch;
  pcrun::writeFile(scratch.path() / "three.csv", kThreeAlbums);
  Outcome run = runCatalog(scratch, importKeys(scratch, "three.csv") + "Bqu<dump><Esc>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(dumpRows(scratch, 1)[0].find("Album 3 of 3"), std::string::npos);
}

TEST(CatalogRun, FindShowsTheHits) {
  Scratch scratch;
  pcrun::writeFile(scratch.path() / "three.csv", kThreeAlbums);
  Outcome run = runCatalog(scratch, importKeys(scratch, "three.csv") +
                                        "FSIGNED<Enter><dump><Esc>Fnowhere<Enter><dump><Enter>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  pcrun::Lines hits = dumpRows(scratch, 1);
  EXPECT_TRUE(shows(hits, "Marlow Keys"));
  EXPECT_FALSE(shows(hits, "Amber Road"));
  EXPECT_NE(hits[0].find("Album 1 of 1"), std::string::npos);
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "No album holds \"nowhere\"."));
}

TEST(CatalogRun, PrintGoesToThePrinter) {
  Scratch scratch;
  pcrun::writeFile(scratch.path() / "three.csv", kThreeAlbums);
  // A printer file named without a folder is in the folder catalog started in.
  fs::path printer = scratch.path() / "printer.out";
  Outcome run = runCatalog(scratch, importKeys(scratch, "three.csv") + "PT<dump><Enter>Q",
                           {{"PCHOST_PRINTER", "printer.out"}});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "The list went to the printer."));
  auto table = reopen(scratch);
  EXPECT_EQ(readFile(printer), catalog::albumList(*table, catalog::SortKey::title,
                                                  catalog::listDate(catalog::todayYmd())));
}

TEST(CatalogRun, PrinterNotReadyOffersAFile) {
  Scratch scratch;
  pcrun::writeFile(scratch.path() / "three.csv", kThreeAlbums);
  // A name without a folder is in the folder catalog was started in.
  fs::path file = scratch.path() / "list.txt";
  Outcome run =
      runCatalog(scratch, importKeys(scratch, "three.csv") +
                              "P<Right><Right><Enter><dump>Y<C-y>list.txt<Enter><Enter>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Printer not ready"));
  auto table = reopen(scratch);
  EXPECT_EQ(readFile(file), catalog::albumList(*table, catalog::SortKey::year,
                                               catalog::listDate(catalog::todayYmd())));
}

TEST(CatalogRun, ExportWritesTheCsvAndAsksBeforeReplacing) {
  Scratch scratch;
  pcrun::writeFile(scratch.path() / "three.csv", kThreeAlbums);
  fs::path out = scratch.path() / "out.csv";
  pcrun::writeFile(out, "mine\n");
  std::string name = out.string();
  Outcome run =
      runCatalog(scratch, importKeys(scratch, "three.csv") + "E<C-y>" + name + "<Enter><dump>N" +
                              "E<C-y>" + name + "<Enter>Y<dump><Enter>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Replace it?"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "The albums are in"));
  std::string csv = readFile(out);
  std::string header = csv.substr(0, csv.find('\n'));
  EXPECT_NE(header.find("Catalog#"), std::string::npos) << csv;
  EXPECT_NE(header.find("Collection Notes"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("mine"), std::string::npos);
  EXPECT_NE(csv.find("Night Ferry"), std::string::npos);
}

TEST(CatalogRun, CleanUpRemovesMarkedAlbumsAndKeepsABackup) {
  Scratch scratch;
  pcrun::writeFile(scratch.path() / "three.csv", kThreeAlbums);
  Outcome run =
      runCatalog(scratch, importKeys(scratch, "three.csv") + "B<Del><Esc>C<dump>Y<Enter>Q");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Remove the 1 album marked deleted?"));
  // The clean-up writes and flushes a new table, which may outlast the quiet
  // time after which the next key is typed: its end is read from the final
  // screen and the files.
  EXPECT_TRUE(run.screenHas("Album catalogue closed: 2 albums in")) << run.row(0);
  auto table = reopen(scratch);
  ASSERT_EQ(table->size(), 2u);
  for (size_t r = 0; r < table->size(); ++r) EXPECT_NE(table->at(r).artist, "Amber Road");
  EXPECT_TRUE(fs::exists(scratch.path() / "ALBUMS.BAK"));
}

// The monochrome adapter gets MONO.LIB: its title bar is reverse video, where
// COLOR.LIB's is white on cyan.
TEST(CatalogRun, MonochromeAdapterTakesTheMonoLibrary) {
  Scratch scratch;
  Outcome mono = runCatalog(scratch, "<dump>Q", {{"PCHOST_ADAPTER", "mono"}});
  ASSERT_EQ(mono.status, 0) << mono.errors;
  pcrun::Lines dump = pcrun::splitLines(readFile(scratch.path() / "dump.1"));
  Outcome colour = runCatalog(scratch, "<dump>Q");
  ASSERT_EQ(colour.status, 0) << colour.errors;
  pcrun::Lines colourDump = pcrun::splitLines(readFile(scratch.path() / "dump.1"));
  // Attribute rows follow the 25 screen rows; row 1 is the title bar.
  ASSERT_GT(dump.size(), 30u);
  ASSERT_GT(colourDump.size(), 30u);
  EXPECT_EQ(dump[29 + 1].substr(0, 2), "70");
  EXPECT_EQ(colourDump[29 + 1].substr(0, 2), "3F");
}

TEST(CatalogRun, ATableThatIsNoTableIsRefusedAndKept) {
  Scratch scratch;
  std::string bytes = "this is a letter to a friend, not a table\n";
  pcrun::writeFile(tablePath(scratch), bytes);
  Outcome run = runCatalog(scratch, "Q");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.screenHas("catalog: " + tablePath(scratch)));
  EXPECT_EQ(readFile(tablePath(scratch)), bytes);
}

// A dBase table with only the first two fields: the message names the first
// one missing.
TEST(CatalogRun, ATableWithoutAFieldNamesIt) {
  Scratch scratch;
  std::string dbf(32, '\0');
  dbf[0] = 0x03;
  dbf[1] = 124, dbf[2] = 1, dbf[3] = 1;
  unsigned header = 32 + 2 * 32 + 1, record = 1 + 40 + 50;
  dbf[8] = char(header & 0xFF), dbf[9] = char(header >> 8);
  dbf[10] = char(record & 0xFF), dbf[11] = char(record >> 8);
  dbf[29] = 0x01;  // code page 437
  auto field = [](const std::string& name, int width) {
    std::string f(32, '\0');
    f.replace(0, name.size(), name);
    f[11] = 'C';
    f[16] = char(width);
    return f;
  };
  dbf += field("ARTIST", 40) + field("TITLE", 50) + "\r" + "\x1a";
  pcrun::writeFile(tablePath(scratch), dbf);
  Outcome run = runCatalog(scratch, "Q");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.screenHas("LABEL")) << run.row(0);
  EXPECT_EQ(readFile(tablePath(scratch)), dbf);
}

// Under the PC without the loader (it was removed before catalog started).
TEST(CatalogRun, WithoutTheLoaderItSaysSoAndEnds) {
  Scratch scratch;
  // The child's command line holds 66 characters: the paths go in the script.
  scratch.put("gone.sh", "printf '\\377\\377TERMINATE MIRTAX/'\n'" PCHOST_BINARY_DIR "/catalog' '" +
                             tablePath(scratch) + "'\n");
  Outcome run = pcrun::runMirtax(scratch, {"/C=\"sh gone.sh\""});
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_TRUE(run.screenHas("catalog: the screen loader mirtax is not running."));
  EXPECT_FALSE(fs::exists(tablePath(scratch)));
}

}  // namespace

namespace {

// Under a loader someone else started: catalog names its library by its DOS
// path, or, where the path cannot be a command, shows the images from its
// own block with "FROM".
TEST(CatalogRun, UnderAnotherLoaderTheLibraryIsFoundByItsPath) {
  Scratch scratch;
  std::string build = fs::path(PCHOST_BINARY_DIR).string();
  if (build.size() + 30 > 63 || build.find(' ') != std::string::npos)
    GTEST_SKIP() << "the build folder " << build << " is no short DOS path";
  // Drive C: is the host's root, so the build folder is C:\ and its path.
  scratch.put("run.sh", "'" + build + "/catalog' '" + tablePath(scratch) + "'\n");
  Outcome run = pcrun::runBuilt("mirtax", scratch, {"/C=\"sh run.sh\""},
                                {{"PCHOST_DRIVE_C", ""}, {"PCHOST_KEYS", "<dump>B<dump><Esc>Q"}},
                                scratch.drive());
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Browse the albums"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "F5 Artist F6 Title F7 Year F8 Format"));
  EXPECT_FALSE(shows(dumpRows(scratch, 2), "not found"));
}

TEST(CatalogRun, APathTooLongForACommandShowsImagesFromMemory) {
  Scratch scratch;
  fs::path folder = scratch.drive() / "a folder with a name no DOS path holds";
  fs::create_directories(folder);
  for (const char* file : {"catalog", "COLOR.LIB", "MONO.LIB"})
    fs::copy_file(fs::path(PCHOST_BINARY_DIR) / file, folder / file);
  scratch.put("run.sh", "'" + (folder / "catalog").string() + "' '" + tablePath(scratch) + "'\n");
  Outcome run = pcrun::runMirtax(scratch, {"/C=\"sh run.sh\""},
                                 {{"PCHOST_KEYS", "<dump>A<dump><Esc>H<dump><Enter>Q"}});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Browse the albums"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "New album"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "Producer"));
  EXPECT_TRUE(shows(dumpRows(scratch, 3), "Ins switches insert and overwrite"));
  EXPECT_TRUE(run.screenHas("Album catalogue closed: 0 albums"));
}

}  // namespace
