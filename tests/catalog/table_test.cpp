// The album table on disk: the layout other programs read, what is refused,
// the lock, failed writes and clean up.
#include "catalog/table/album_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/catalog/table_scratch.h"

namespace catalog {
namespace {

using catalog_test::commandOutput;
using catalog_test::readFile;
using catalog_test::Scratch;
using catalog_test::writeFile;

// Gives every stored field a value, so that a field lost or shifted on disk shows up in a
// comparison. The fixed date keeps results the same from day to day.
Album sampleAlbum(const std::string& artist, const std::string& title, int year) {
  Album a;
  a.artist = artist;
  a.title = title;
  a.label = "Harbour Lights";
  a.catno = "HL 2041";
  a.year = year;
  a.format = "LP";
  a.genre = "Folk";
  a.studio = "Millbrook Studio";
  a.producer = "Ada Quennell";
  a.length = "41:07";
  a.tracks = 10;
  a.rating = 4;
  a.notes = "Gatefold sleeve";
  a.added = "20240315";
  return a;
}

// A failed open is reported here but does not stop the test, and the result is then null. Callers
// that want to stop must assert on it themselves.
std::unique_ptr<AlbumTable> openTable(const std::string& path) {
  std::string error;
  auto table = AlbumTable::open(path, error);
  EXPECT_TRUE(table) << error;
  return table;
}

TEST(AlbumTable, NewTableHasTheLayoutOtherProgramsRead) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  {
    // The inner block closes the table before the raw file is read.
    auto table = openTable(path);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->readOnly());
    Album a = sampleAlbum("Mara Lindqvist", "Caf\x82 Nights", 1978);  // CP437 e acute
    ASSERT_FALSE(table->add(a));
    // Year, rating and tracks of 0 mean unknown. They have to reach the file as blanks, which the
    // other reader shows as None and not as 0.
    Album b = sampleAlbum("The Low Tides", "Undertow", 0);
    b.rating = 0;
    b.tracks = 0;
    ASSERT_FALSE(table->add(b));
  }
  std::string bytes = readFile(path);
  // Guards the header bytes indexed below; a shorter file ends the test here.
  ASSERT_GE(bytes.size(), 32u);
  EXPECT_EQ(0x03, static_cast<unsigned char>(bytes[0]));   // dBase III
  EXPECT_EQ(0x01, static_cast<unsigned char>(bytes[29]));  // code page 437
  // Bytes 4 to 7 hold the record count, lowest byte first, so for two records byte 4 is enough.
  EXPECT_EQ(2, static_cast<unsigned char>(bytes[4]));
  EXPECT_FALSE(std::filesystem::exists(s.path("ALBUMS.cpg")));
  // The independent reader: every field in order with its type and width, and
  // the values as another program sees them.
  std::string script =
      "import sys\n"
      "from dbfread import DBF\n"
      "t = DBF(sys.argv[1], encoding='cp437')\n"
      "print(' '.join('%s:%s:%d' % (f.name, f.type, f.length) for f in t.fields))\n"
      "for r in t: print(repr(list(r.values())))\n";
  writeFile(s.path("read.py"), script);
  // Error output is joined to standard output, so a Python failure appears in the comparison below
  // instead of as an empty string.
  std::string out = commandOutput("/usr/bin/python3 " + s.path("read.py") + " " + path + " 2>&1");
  EXPECT_EQ(
      "ARTIST:C:40 TITLE:C:50 LABEL:C:30 CATNO:C:20 YEAR:N:4 FORMAT:C:12 GENRE:C:20 STUDIO:C:30 "
      "PRODUCER:C:30 LENGTH:C:8 TRACKS:N:3 RATING:N:1 NOTES:C:60 ADDED:D:8\n"
      "['Mara Lindqvist', 'Caf\xC3\xA9 Nights', 'Harbour Lights', 'HL 2041', 1978, 'LP', 'Folk', "
      "'Millbrook Studio', 'Ada Quennell', '41:07', 10, 4, 'Gatefold sleeve', "
      "datetime.date(2024, 3, 15)]\n"
      "['The Low Tides', 'Undertow', 'Harbour Lights', 'HL 2041', None, 'LP', 'Folk', "
      "'Millbrook Studio', 'Ada Quennell', '41:07', None, None, 'Gatefold sleeve', "
      "datetime.date(2024, 3, 15)]\n",
      out);
}

TEST(AlbumTable, ChangesAreOnDiskAtOnceAndReadBack) {
  Scratch s;
  std::string path = s.path("albums.dbf");
  auto table = openTable(path);
  ASSERT_TRUE(table);
  // Starts at a number that add cannot return here, so the 0 below proves that add wrote it.
  size_t record = 99;
  ASSERT_FALSE(table->add(sampleAlbum("Ostrava Brass", "Winter Parade", 1984), &record));
  EXPECT_EQ(0u, record);
  ASSERT_FALSE(table->add(sampleAlbum("Kettle Drum Union", "Steam", 1991), &record));
  EXPECT_EQ(1u, record);
  Album changed = table->at(0);
  changed.title = "Winter Parade (Expanded)";
  changed.notes = std::string(80, 'n');  // longer than NOTES holds
  ASSERT_FALSE(table->update(0, changed));
  ASSERT_FALSE(table->setDeleted(1, true));
  // The text is cut to the field's 60 characters in memory too, not just on disk; otherwise this
  // handle and a fresh one would disagree about the record.
  EXPECT_EQ(std::string(60, 'n'), table->at(0).notes);

  // A second reader, while the first still has it open, sees every change.
  auto again = openTable(path);
  ASSERT_TRUE(again);
  ASSERT_EQ(2u, again->size());
  // Compares whole albums, so what this handle keeps in memory must equal what a new one reads
  // from disk.
  EXPECT_EQ(table->at(0), again->at(0));
  EXPECT_EQ(table->at(1), again->at(1));
  EXPECT_TRUE(again->at(1).deleted);
  EXPECT_EQ("Winter Parade (Expanded)", again->at(0).title);

  // Deleting only marks a record, so it can be taken back for as long as the table has not been
  // packed.
  ASSERT_FALSE(table->setDeleted(1, false));
  auto third = openTable(path);
  EXPECT_FALSE(third->at(1).deleted);
}

TEST(AlbumTable, AlbumWithoutDateGetsToday) {
  Scratch s;
  auto table = openTable(s.path("ALBUMS.DBF"));
  Album a = sampleAlbum("Nadir", "Zenith", 2001);
  // An empty date is what makes add fill one in.
  a.added.clear();
  ASSERT_FALSE(table->add(a));
  std::time_t now = std::time(nullptr);
  char today[16];
  // The same form the table stores, year, month and day in eight digits, in local time.
  std::strftime(today, sizeof today, "%Y%m%d", std::localtime(&now));
  EXPECT_EQ(today, table->at(0).added);
}

// A copy of a good table with some bytes changed, or cut off.
std::string goodTableBytes(const Scratch& s, int albums) {
  // The name is fixed, so a second call with the same folder would open this table again and
  // append to it. Use one call per Scratch.
  std::string path = s.path("good.dbf");
  {
    // Closed at the end of the block, before the bytes are read and before a test opens a changed
    // copy.
    auto table = openTable(path);
    for (int i = 0; i < albums; ++i)
      EXPECT_FALSE(table->add(sampleAlbum("Artist " + std::to_string(i), "Title", 1990)));
  }
  return readFile(path);
}

TEST(AlbumTable, RefusesWhatIsNotSuchATableAndLeavesItAlone) {
  Scratch s;
  std::string good = goodTableBytes(s, 3);
  // Each variant spoils one thing in an otherwise good table, so the message must come from that
  // check.
  std::string badVersion = good;
  badVersion[0] = char(0x30);
  std::string badHeaderLength = good;
  // Bytes 8 and 9 are the header length, low byte first. 20 is less than the 32 bytes of the fixed
  // part alone.
  badHeaderLength[8] = 20;
  badHeaderLength[9] = 0;
  std::string ansi = good;
  ansi[29] = char(0x57);
  std::string badRecordLength = good;
  // Bytes 10 and 11 are the record length. One more than the deletion mark and the field widths
  // add up to has to be refused.
  badRecordLength[10] = char(good[10] + 1);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "the file is empty"},
      {"text", "Artist,Title\nMara,Nights\n", "not a dBase table (shorter than its header)"},
      {"text2", std::string(400, 'x'), "not a dBase III table (version byte 78h)"},
      {"foxpro", badVersion, "not a dBase III table (version byte 30h)"},
      {"headerlength", badHeaderLength, "bad header"},
      {"ansi", ansi, "the table is not in code page 437 (language driver 57h)"},
      {"recordlength", badRecordLength, "bad header"},
      {"cutheader", good.substr(0, 100), "truncated (the header is cut off)"},
      {"cutrecords", good.substr(0, good.size() - 400),
       "truncated (the header counts 3 records, the file holds 1)"},
  };
  // The sizes choose the message. The text file is shorter than 32 bytes, while the header cut at
  // 100 has its fixed part but not all its field descriptors. A good header takes 32 + 14 * 32 + 1
  // = 481 bytes and a record 317, so with 400 bytes cut off the end just one whole record remains
  // of three.
  for (const Case& c : cases) {
    std::string path = s.path(std::string(c.name) + ".dbf");
    writeFile(path, c.bytes);
    std::string error;
    EXPECT_FALSE(AlbumTable::open(path, error)) << c.name;
    EXPECT_EQ(path + ": " + c.message, error) << c.name;
    // A refused file must keep every byte: it may belong to another program.
    EXPECT_EQ(c.bytes, readFile(path)) << c.name;
  }
}

// A table made by another program: python3-dbfread cannot write, so the
// header is put together here from a good table's field descriptors.
std::string tableWithFields(const std::string& good, const std::string& dropField,
                            const std::string& extraField) {
  std::string fields;
  // Starts at 1 for the deletion mark in front of each record's fields.
  unsigned width = 1;
  // Field descriptors are 32 bytes each, right after the fixed header, and a 0Dh byte ends them.
  // Without that byte the loop has no other stop, so good must be a complete table.
  for (size_t at = 32; good[at] != 0x0D; at += 32) {
    std::string d = good.substr(at, 32);
    // Including the zero after the name makes the match exact, so a longer name with the same
    // beginning is kept. With an empty dropField only a descriptor starting with a zero byte would
    // match, and a named field never does, so nothing is dropped.
    if (d.substr(0, dropField.size() + 1) == dropField + '\0') continue;
    fields += d;
    width += static_cast<unsigned char>(d[16]);
  }
  if (!extraField.empty()) {
    // Zero filled, so the name is padded as in the other descriptors. Byte 11 is the type and byte
    // 16 the width.
    std::string d(32, '\0');
    d.replace(0, extraField.size(), extraField);
    d[11] = 'C';
    d[16] = 10;
    fields += d;
    width += 10;
  }
  std::string header = good.substr(0, 32);
  // The count is set to 0 because no records are copied: with other fields their length would no
  // longer fit.
  header[4] = header[5] = header[6] = header[7] = 0;
  // Fixed part, descriptors and the 0Dh byte. Without GENRE that is 32 + 13 * 32 + 1 = 449, or
  // 1C1h, stored as C1h and then 01h.
  unsigned length = 32 + fields.size() + 1;
  header[8] = char(length & 0xFF);
  header[9] = char(length >> 8);
  header[10] = char(width & 0xFF);
  header[11] = char(width >> 8);
  // 0Dh ends the descriptors and 1Ah marks the end of the file, directly after the header as there
  // are no records.
  return header + fields + "\x0D\x1A";
}

TEST(AlbumTable, NamesTheFirstMissingField) {
  Scratch s;
  std::string good = goodTableBytes(s, 0);
  std::string path = s.path("other.dbf");
  std::string bytes = tableWithFields(good, "GENRE", "");
  writeFile(path, bytes);
  std::string error;
  EXPECT_FALSE(AlbumTable::open(path, error));
  EXPECT_EQ(path + ": no field GENRE", error);
  EXPECT_EQ(bytes, readFile(path));
}

TEST(AlbumTable, KeepsExtraFieldsUntouched) {
  Scratch s;
  std::string good = goodTableBytes(s, 0);
  std::string path = s.path("extra.dbf");
  // SHELF is added after the known fields, so it takes the last 10 bytes of each record.
  writeFile(path, tableWithFields(good, "", "SHELF"));
  {
    auto table = openTable(path);
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->add(sampleAlbum("Mara Lindqvist", "Nights", 1978)));
    ASSERT_FALSE(table->add(sampleAlbum("Ostrava Brass", "Parade", 1984)));
  }
  // Another program fills SHELF; the catalogue changes the album and cleans up.
  std::string bytes = readFile(path);
  // With 15 fields the header is 513 bytes and a record 317 + 10 = 327.
  size_t headerLength = static_cast<unsigned char>(bytes[8]) | bytes[9] << 8;
  size_t recordLength = static_cast<unsigned char>(bytes[10]) | bytes[11] << 8;
  // The end of the second record less 10 is the start of its SHELF: 513 + 654 - 10 = 1157. The new
  // value is exactly 10 bytes, so nothing after it moves.
  bytes.replace(headerLength + 2 * recordLength - 10, 10, "BOX 7 TOP ");
  writeFile(path, bytes);
  {
    auto table = openTable(path);
    Album a = table->at(1);
    a.rating = 5;
    ASSERT_FALSE(table->update(1, a));
    // Deleting the first record makes pack move the second one to its place. SHELF thus has to
    // survive both a rewrite and a move.
    ASSERT_FALSE(table->setDeleted(0, true));
    ASSERT_FALSE(table->pack());
    EXPECT_EQ(1u, table->size());
  }
  std::string script =
      "import sys\nfrom dbfread import DBF\n"
      "for r in DBF(sys.argv[1]): print(r['ARTIST'], r['RATING'], repr(r['SHELF']))\n";
  writeFile(s.path("read.py"), script);
  // The reader strips the trailing blank that pads SHELF to 10 characters.
  EXPECT_EQ("Ostrava Brass 5 'BOX 7 TOP'\n",
            commandOutput("/usr/bin/python3 " + s.path("read.py") + " " + path + " 2>&1"));
}

TEST(AlbumTable, SecondCatalogGetsTheTableReadOnly) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  auto first = openTable(path);
  ASSERT_FALSE(first->add(sampleAlbum("Mara Lindqvist", "Nights", 1978)));
  // Opened while first still holds the table: this succeeds, but without the right to write.
  auto second = openTable(path);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->readOnly());
  EXPECT_EQ("Table in use by another catalog: read-only", second->readOnlyReason());
  EXPECT_EQ(1u, second->size());
  std::string before = readFile(path);
  // A refused change returns the same text as readOnlyReason, so the caller can show either one.
  EXPECT_EQ(second->readOnlyReason(), second->add(sampleAlbum("X", "Y", 2000)).value_or(""));
  EXPECT_TRUE(second->setDeleted(0, true));
  EXPECT_TRUE(second->pack());
  EXPECT_EQ(before, readFile(path));
  // The refusal must come before the album in memory is touched, or the screen would show a
  // deletion that the file lacks.
  EXPECT_FALSE(second->at(0).deleted);
  // Once the first has closed it, the next catalog may write.
  first.reset();
  // Both handles are closed, so neither can still hold the table when third opens it.
  second.reset();
  auto third = openTable(path);
  EXPECT_FALSE(third->readOnly());
}

TEST(AlbumTable, ReadOnlyFileOpensReadOnly) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  // The temporary table is destroyed at the end of this statement. Were it still open, the child
  // would find the table in use and get the other reason.
  openTable(path)->add(sampleAlbum("Mara Lindqvist", "Nights", 1978));
  chmod(path.c_str(), 0444);
  // The child gives up root, so other users need to be able to enter the folder to reach the file.
  chmod(s.dir().c_str(), 0755);
  std::string before = readFile(path);
  // Root may write any file: the check runs as nobody in a child.
  pid_t child = fork();
  if (child == 0) {
    // Each check has its own exit code, so a failure in the child can be told apart by the status
    // the parent prints.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
    std::string error;
    auto table = AlbumTable::open(path, error);
    if (!table) _exit(11);
    if (table->readOnlyReason() != "Table is read-only") _exit(12);
    if (table->size() != 1) _exit(13);
    if (table->add(sampleAlbum("X", "Y", 2000)) != "Table is read-only") _exit(14);
    // _exit skips destructors and the test framework's own ending, so the child does not destroy
    // its copy of s while the parent still uses the folder.
    _exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Meaningful only for a normal exit, which is why WIFEXITED is checked first.
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(before, readFile(path));
}

// Writes beyond a file size limit fail as on a full disk (EFBIG instead of
// ENOSPC), which makes a failed write happen part way through a change.
class FileSizeLimit {
 public:
  // The limit applies to the whole process and every file it writes, so keep the object in a block
  // around just the call under test.
  explicit FileSizeLimit(rlim_t bytes) {
    // By default this signal ends the process. Ignored, it lets the write return an error that the
    // table can handle.
    old_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit is lowered: without privileges a process can raise that again up to the
    // hard one, but not the hard one itself.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so the signal is still ignored for as long as a write could
    // exceed it.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_;
};

TEST(AlbumTable, FailedWriteLeavesTableAsItWas) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  auto table = openTable(path);
  ASSERT_FALSE(table->add(sampleAlbum("Mara Lindqvist", "Nights", 1978)));
  ASSERT_FALSE(table->add(sampleAlbum("Ostrava Brass", "Parade", 1984)));
  std::string before = readFile(path);
  // Room for part of one more record only.
  for (size_t room : {size_t(0), size_t(1), size_t(100), size_t(316)}) {
    std::optional<std::string> result;
    {
      FileSizeLimit limit(before.size() + room);
      result = table->add(sampleAlbum("Kettle Drum Union", "Steam", 1991));
    }
    ASSERT_TRUE(result) << room;
    EXPECT_EQ("Not saved: File too large", *result) << room;
    // Whatever part of the record was written must be gone again, down to the old end of the file.
    EXPECT_EQ(before, readFile(path)) << room;
    EXPECT_EQ(2u, table->size());
    std::vector<Album> many(50, sampleAlbum("Bulk", "Import", 2000));
    {
      // 50 albums need 15850 bytes and at most 5316 are allowed, so whole records fit before the
      // write fails. They must be removed too: addAll adds all or none.
      FileSizeLimit limit(before.size() + room + 5000);
      result = table->addAll(many);
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(before, readFile(path)) << room;
    EXPECT_EQ(2u, table->size());
  }
  // The table goes on working after the failures.
  ASSERT_FALSE(table->add(sampleAlbum("Kettle Drum Union", "Steam", 1991)));
  // The first handle is still open, so this one is read-only, which is enough to check what is on
  // disk.
  auto again = openTable(path);
  ASSERT_EQ(3u, again->size());
  EXPECT_EQ("Kettle Drum Union", again->at(2).artist);
}

TEST(AlbumTable, CleanUpKeepsTheOldTableAsBackup) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  auto table = openTable(path);
  for (int i = 0; i < 5; ++i)
    ASSERT_FALSE(table->add(sampleAlbum("Artist " + std::to_string(i), "Title", 1990 + i)));
  ASSERT_FALSE(table->setDeleted(1, true));
  ASSERT_FALSE(table->setDeleted(3, true));
  // Taken after the deletions, so the backup must hold all five records with their marks, byte for
  // byte.
  std::string before = readFile(path);
  ASSERT_FALSE(table->pack());
  EXPECT_EQ(before, readFile(s.path("ALBUMS.BAK")));
  ASSERT_EQ(3u, table->size());
  // Packing closes the gaps and renumbers: old records 0, 2 and 4 become 0, 1 and 2. Record
  // numbers kept from before are no longer valid.
  EXPECT_EQ("Artist 0", table->at(0).artist);
  EXPECT_EQ("Artist 2", table->at(1).artist);
  EXPECT_EQ("Artist 4", table->at(2).artist);
  std::string after = readFile(path);
  EXPECT_EQ(0x03, static_cast<unsigned char>(after[0]));
  EXPECT_EQ(0x01, static_cast<unsigned char>(after[29]));
  EXPECT_EQ(3, after[4]);
  // Only the table and its backup are left in the folder.
  int files = 0;
  // A working file left behind by pack would make the count 3.
  for (auto& entry : std::filesystem::directory_iterator(s.dir())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(2, files);
  // The packed table is still locked against a second catalog.
  auto second = openTable(path);
  // Packing puts a new table under the old name, and the lock has to cover that one.
  EXPECT_TRUE(second->readOnly());
  // Changes after clean up go to the new table.
  ASSERT_FALSE(table->add(sampleAlbum("Artist 5", "Title", 2000)));
  // Closed first, so the count below comes from the file at path. 3 + 1 = 4 shows that the handle
  // did not go on writing to the backup.
  table.reset();
  second.reset();
  EXPECT_EQ(4u, openTable(path)->size());
}

// The handle that made a small table reads it back after it has grown past
// what it read ahead when it was opened.
TEST(AlbumTable, CleanUpOfATableThatGrewKeepsEveryAlbum) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  auto table = openTable(path);
  std::vector<Album> albums;
  for (int i = 0; i < 2000; ++i)
    albums.push_back(
        sampleAlbum("Artist " + std::to_string(i), "Title " + std::to_string(i), 1900 + i % 100));
  ASSERT_FALSE(table->addAll(albums));
  // Makes sure the table is large enough for this test: 481 + 2000 * 317 = 634481 bytes, against
  // 524288.
  ASSERT_GT(readFile(path).size(), size_t(1) << 19);
  // Marks records 0, 100 and so on up to 1900, 20 in all, which leaves 1980.
  for (size_t r = 0; r < albums.size(); r += 100) ASSERT_FALSE(table->setDeleted(r, true));
  ASSERT_FALSE(table->pack());
  table.reset();
  auto again = openTable(path);
  ASSERT_EQ(1980u, again->size());
  // r walks the original albums and i the packed ones; i stands still on a deleted record. So r =
  // 99 is compared with i = 98, and r = 101 with i = 99.
  for (size_t i = 0, r = 0; r < albums.size(); ++r) {
    if (r % 100 == 0) continue;
    EXPECT_EQ(albums[r].artist, again->at(i).artist) << r;
    EXPECT_EQ(albums[r].title, again->at(i).title) << r;
    EXPECT_EQ(albums[r].year, again->at(i).year) << r;
    ++i;
  }
}

TEST(AlbumTable, FailedCleanUpLeavesTableAsItWas) {
  Scratch s;
  std::string path = s.path("ALBUMS.DBF");
  auto table = openTable(path);
  for (int i = 0; i < 20; ++i)
    ASSERT_FALSE(table->add(sampleAlbum("Artist " + std::to_string(i), "Title", 1990)));
  ASSERT_FALSE(table->setDeleted(0, true));
  std::string before = readFile(path);
  std::optional<std::string> result;
  {
    // The packed table would need 481 + 19 * 317 = 6504 bytes, so writing it fails part way. The
    // old table is larger than the limit already, but reading it is not affected.
    FileSizeLimit limit(2000);
    result = table->pack();
  }
  ASSERT_TRUE(result);
  EXPECT_EQ("Not cleaned up: File too large", *result);
  EXPECT_EQ(before, readFile(path));
  // Without a new table there must be no backup either.
  EXPECT_FALSE(std::filesystem::exists(s.path("ALBUMS.BAK")));
  EXPECT_EQ(20u, table->size());
  // The handle must still show the old records and marks, so that clean up can be tried again.
  EXPECT_TRUE(table->at(0).deleted);
}

}  // namespace
}  // namespace catalog
