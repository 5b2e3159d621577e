/*
 * Reads albums from a CSV file into the table and writes the table out as CSV with the same
 * columns, UTF-8 in the file and code page 437 in the table. On import, lines go one by one to
 * libcsv, whose callbacks gather fields and then hand over the row. The first row maps columns to
 * positions; a later one is checked and either joins the table's batch or is skipped with its line
 * and reason. The batch is finished after the last line, or abandoned on an error that concerns
 * the file. The export fills a scratch file and renames it over the target.
 */
#include "catalog/table/album_csv.h"

#include <csv.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "catalog/table/album_order.h"
#include "catalog/table/text_codes.h"

namespace catalog {

namespace {

// The columns, as the Discogs collection export names them, then ours.
enum Column {
  catalogNumber,
  artist,
  title,
  label,
  format,
  rating,
  released,
  releaseId,
  collectionFolder,
  dateAdded,
  mediaCondition,
  sleeveCondition,
  collectionNotes,
  genre,
  studio,
  producer,
  length,
  tracks,
  // Stays last, since it sizes the arrays indexed by Column. The names below and the values in
  // exportCsv follow the order above, so a new column needs an entry at the same place in both.
  columnCount
};
constexpr const char* columnNames[columnCount] = {"Catalog#",
                                                  "Artist",
                                                  "Title",
                                                  "Label",
                                                  "Format",
                                                  "Rating",
                                                  "Released",
                                                  "release_id",
                                                  "CollectionFolder",
                                                  "Date Added",
                                                  "Collection Media Condition",
                                                  "Collection Sleeve Condition",
                                                  "Collection Notes",
                                                  "Genre",
                                                  "Studio",
                                                  "Producer",
                                                  "Length",
                                                  "Tracks"};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// False for empty text; number() relies on this test and makes none of its own.
bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// "1977", "1977-05-00" or "1977-05-21"; 0 and empty for unknown.
std::optional<int> releasedYear(std::string_view s) {
  s = trimmed(s);
  if (s.empty() || s == "0") return 0;
  // Only the four digits and a dash after them are looked at, so "1977-05-00" passes in spite of
  // its day, while "19775" does not.
  if (s.size() < 4 || !digits(s.substr(0, 4)) || (s.size() > 4 && s[4] != '-')) return std::nullopt;
  int year = number(s.substr(0, 4));
  // checkYear returns a reason when the year is out of range, so a value here means refusal.
  if (checkYear(s.substr(0, 4))) return std::nullopt;
  return year;
}

// "2019-03-14 10:22:05", "2019-03-14" or "20190314" as YYYYMMDD.
std::optional<std::string> addedDate(std::string_view s) {
  s = trimmed(s);
  std::string date;
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-' &&
      (s.size() == 10 || s[10] == ' ' || s[10] == 'T')) {
    // Drops the dashes and the time: "2019-03-14 10:22:05" becomes "20190314", the form of the
    // other branch, and both then meet the same tests.
    date = std::string(s.substr(0, 4)) + std::string(s.substr(5, 2)) + std::string(s.substr(8, 2));
  } else if (s.size() == 8) {
    date = std::string(s);
  } else {
    return std::nullopt;
  }
  if (!digits(date)) return std::nullopt;
  int month = number(std::string_view(date).substr(4, 2));
  int day = number(std::string_view(date).substr(6, 2));
  // Unlike Released, a month or day of 00 is refused here.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return date;
}

// Discogs tells apart artists of the same name with " (2)", " (3)"...
std::string_view withoutNumberSuffix(std::string_view s) {
  if (s.size() > 4 && s.back() == ')') {
    // In "Name (12)" the blank is at 4 and the size is 9, so the digits start at 6 and number 9 -
    // 4 - 3 = 2. "Name (live)" has no digits there and stays whole.
    size_t open = s.rfind(" (");
    if (open != std::string_view::npos && digits(s.substr(open + 2, s.size() - open - 3)))
      return s.substr(0, open);
  }
  return s;
}

// The first of the format's descriptions: "2xLP, Album, RE" is "2xLP".
std::string_view firstFormat(std::string_view s) {
  return trimmed(s.substr(0, s.find(',')));
}

// Holds the state of one import. Header positions, line counters and report are not reset, so each
// file needs a new object.
class Importer {
 public:
  Importer(AlbumTable& table, std::string_view today) : table_(table), today_(today) {
    std::fill(std::begin(index_), std::end(index_), -1);
  }

  ImportReport run(const std::string& path);

 private:
  static void onField(void* text, size_t length, void* self) {
    // Copies the field, because libcsv uses its buffer again for the next one.
    static_cast<Importer*>(self)->fields_.emplace_back(static_cast<char*>(text), length);
  }
  static void onRow(int, void* self) { static_cast<Importer*>(self)->row(); }

  void row();
  bool header();
  void skip(std::string reason) { report_.skipped.emplace_back(rowLine_, std::move(reason)); }
  // A column the header lacks reads as empty, just like an empty field. The view points into
  // fields_ and ends with the next clear().
  std::string_view field(Column c) const {
    int i = index_[c];
    return i >= 0 && size_t(i) < fields_.size() ? trimmed(fields_[size_t(i)]) : std::string_view();
  }
  // The column's text in code page 437 cut to WIDTH; nothing when it is not UTF-8.
  bool text(Column c, size_t width, std::string& out);
  void feed(csv_parser& parser, std::string_view line);

  AlbumTable& table_;
  std::string today_;
  ImportReport report_;
  Cp437Converter codes_;
  std::vector<std::string> fields_;
  // Position of each column in a row, -1 while the header has not named it.
  int index_[columnCount];
  size_t headerFields_ = 0;
  bool haveHeader_ = false;
  // Set when the header is unusable: row() then ignores what follows and run() stops reading.
  bool fatal_ = false;
  int line_ = 0;     // the line being read, from 1
  int rowLine_ = 0;  // the line the current row began on
};

bool Importer::text(Column c, size_t width, std::string& out) {
  int unmappable = 0;
  // Converted before it is measured, so WIDTH counts bytes of code page 437 and the cut cannot
  // split a UTF-8 sequence.
  std::optional<std::string> cp437 = codes_.fromUtf8(field(c), unmappable);
  if (!cp437) return false;
  report_.unmappable += unmappable;
  // Line ends and other control characters of a quoted field become one
  // blank each: a table field is one line.
  std::string oneLine;
  oneLine.reserve(cp437->size());
  for (size_t i = 0; i < cp437->size(); ++i) {
    unsigned char c = static_cast<unsigned char>((*cp437)[i]);
    // The CR of a CR LF pair is dropped and the LF becomes the blank, so a line end leaves one
    // blank, not two.
    if (c == '\r' && i + 1 < cp437->size() && (*cp437)[i + 1] == '\n') continue;
    oneLine.push_back(c < 0x20 || c == 0x7F ? ' ' : char(c));
  }
  // Trimmed before the width test, so blanks at the ends do not count as cut text.
  out = std::string(trimmed(oneLine));
  if (out.size() > width) {
    out.resize(width);
    ++report_.truncated;
  }
  return true;
}

bool Importer::header() {
  // A UTF-8 byte order mark would stick to the first column's name and keep it from matching.
  if (!fields_.empty() && fields_[0].compare(0, 3, "\xEF\xBB\xBF") == 0) fields_[0].erase(0, 3);
  // Names match in either case, and the first of two equal names wins. Names that are not in the
  // list are passed over.
  for (size_t i = 0; i < fields_.size(); ++i)
    for (int c = 0; c < columnCount; ++c)
      if (index_[c] < 0 && sameName(trimmed(fields_[i]), columnNames[c])) index_[c] = int(i);
  headerFields_ = fields_.size();
  if (index_[artist] < 0 && index_[title] < 0) {
    report_.error = "Not a collection CSV: line 1 has no Artist or Title column";
    return false;
  }
  return true;
}

void Importer::row() {
  // libcsv also ends a row at a lone CR, so the line with the bad header may still deliver more
  // rows.
  if (fatal_) {
    fields_.clear();
    return;
  }
  if (!haveHeader_) {
    haveHeader_ = true;
    if (!header()) fatal_ = true;
    fields_.clear();
    return;
  }
  Album a;
  bool ok = true;
  // A row of another size could have its values under the wrong columns, so none of them is read.
  // With ok false the steps below do nothing up to the clean-up at the end.
  if (fields_.size() != headerFields_) {
    skip(std::to_string(fields_.size()) + " fields, the header has " +
         std::to_string(headerFields_));
    ok = false;
  }
  // text() counts as it goes; these are kept to take the counts back if the row is skipped.
  int unmappableBefore = report_.unmappable;
  int truncatedBefore = report_.truncated;
  std::string artistText;
  // Read nearly uncut, so that the number suffix goes before the cut to 40. A name of 38
  // characters with " (2)" has 42; cut first, it would keep a stray " (".
  ok = ok && text(artist, 1000, artistText);
  a.artist = std::string(withoutNumberSuffix(artistText)).substr(0, 40);
  if (artistText.size() > 40 && withoutNumberSuffix(artistText).size() > 40) ++report_.truncated;
  std::string formatText;
  // The widths are those of albumFields, except for the format, which is shortened below. The
  // chain stops at the first text that is not UTF-8.
  ok = ok && text(title, 50, a.title) && text(label, 30, a.label) &&
       text(catalogNumber, 20, a.catno) && text(format, 1000, formatText) &&
       text(genre, 20, a.genre) && text(studio, 30, a.studio) && text(producer, 30, a.producer) &&
       text(collectionNotes, 60, a.notes);
  // With the right number of fields only text() can have failed; the other case has its reason
  // already, and a row gets just one.
  if (!ok && fields_.size() == headerFields_) skip("not UTF-8 text");
  a.format = std::string(firstFormat(formatText)).substr(0, 12);
  if (ok && a.artist.empty() && a.title.empty()) {
    skip("no artist and no title");
    ok = false;
  }
  if (ok) {
    std::optional<int> year = releasedYear(field(released));
    if (!year) {
      skip("Released: \"" + std::string(field(released)) + "\" is not a year from 1877 to 2099");
      ok = false;
    } else {
      a.year = *year;
    }
  }
  struct Checked {
    Column column;
    std::optional<std::string> (*check)(std::string_view);
  };
  for (Checked c :
       {Checked{rating, checkRating}, Checked{length, checkLength}, Checked{tracks, checkTracks}}) {
    if (!ok) break;
    if (auto reason = c.check(field(c.column))) {
      skip(*reason);
      ok = false;
    }
  }
  if (ok) {
    // An empty field is no digits and gives 0, the value for unknown. The checks above have
    // limited the rest to 5 and 999.
    a.rating = digits(field(rating)) ? number(field(rating)) : 0;
    a.tracks = digits(field(tracks)) ? number(field(tracks)) : 0;
    // Needs no conversion or cut: after checkLength it is empty or digits and colons, at most the
    // 7 characters of h:mm:ss.
    a.length = std::string(field(length));
    // Also the case when the file has no such column.
    if (field(dateAdded).empty()) {
      a.added = today_;
    } else if (auto date = addedDate(field(dateAdded))) {
      a.added = *date;
    } else {
      skip("Date Added: \"" + std::string(field(dateAdded)) + "\" is not a date");
      ok = false;
    }
  }
  if (ok) {
    table_.addToBatch(a);
    ++report_.added;
  } else {
    // A skipped row counts for nothing.
    report_.unmappable = unmappableBefore;
    report_.truncated = truncatedBefore;
  }
  // onField only appends, so each way out of row() must empty the list or the next row would begin
  // with old fields.
  fields_.clear();
}

void Importer::feed(csv_parser& parser, std::string_view line) {
  ++line_;
  // pstate 0: the parser has no row begun, so a row starts on this line.
  if (parser.pstate == 0) rowLine_ = line_;
  size_t done = csv_parse(&parser, line.data(), line.size(), onField, onRow, this);
  // libcsv stops short at the bad quote. The rest of the line is dropped with the fields gathered
  // so far, and a new parser state lets the next line begin a row.
  if (done < line.size() && csv_error(&parser) == CSV_EPARSE) {
    skip("a quote inside a field that is not doubled");
    fields_.clear();
    csv_free(&parser);
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL);
  }
}

ImportReport Importer::run(const std::string& path) {
  if (table_.readOnly()) {
    report_.error = table_.readOnlyReason();
    return report_;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report_.error = "Cannot open " + path + ": " + std::strerror(errno);
    return report_;
  }
  // The lines give an upper bound of the albums to come.
  size_t lines = 0;
  {
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      lines += size_t(std::count(buffer, buffer + in.gcount(), '\n'));
      if (!in) break;
    }
    // The short read at the end has set the fail state, and seekg would do nothing until it is
    // cleared.
    in.clear();
    in.seekg(0);
  }
  // One more than the line ends counted, for a last line without one.
  if (auto bad = table_.beginBatch(lines + 1)) {
    report_.error = *bad;
    return report_;
  }
  csv_parser parser;
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes the line end, but the parser needs it to end a row or to keep it inside a
    // quoted field. At the end of the file there was none to put back.
    if (!in.eof()) line.push_back('\n');
    feed(parser, line);
    if (fatal_) break;
  }
  if (in.bad()) report_.error = "Cannot read " + path + ": " + std::strerror(errno);
  // Delivers a last row that has no line end, so row() may still run here. Strict mode makes it
  // fail when a quote is still open.
  if (!fatal_ && csv_fini(&parser, onField, onRow, this) != 0) {
    skip("a quoted field that is never closed");
    fields_.clear();
  }
  csv_free(&parser);
  if (!haveHeader_ && report_.error.empty()) report_.error = "The file is empty";
  // An error of the whole file gives up the rows already in the batch too, hence the count of 0.
  // Skipped rows alone do not lead here.
  if (!report_.error.empty()) {
    table_.abandonBatch();
    report_.added = 0;
    return report_;
  }
  if (auto bad = table_.finishBatch()) {
    report_.error = *bad;
    report_.added = 0;
  }
  return report_;
}

std::string yearText(int year) {
  return year > 0 ? std::to_string(year) : std::string();
}

std::string dateText(const std::string& yyyymmdd) {
  // Turns "20190314" into "2019-03-14", which addedDate reads back; text of another size, such as
  // an empty date, goes out as it is.
  if (yyyymmdd.size() != 8) return yyyymmdd;
  return yyyymmdd.substr(0, 4) + "-" + yyyymmdd.substr(4, 2) + "-" + yyyymmdd.substr(6, 2);
}

}  // namespace

ImportReport importCsv(AlbumTable& table, const std::string& csvPath, std::string_view today) {
  Importer importer(table, today);
  return importer.run(csvPath);
}

std::optional<std::string> exportCsv(const AlbumTable& table, const std::string& csvPath) {
  // Written beside the target and renamed over it when complete.
  std::string scratch = csvPath + ".new" + std::to_string(::getpid());
  int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "Cannot write " + csvPath + ": " + std::strerror(errno);
  int error = 0;
  std::string out;
  // Writes all of the buffer, going on after a short or interrupted write. The first error stays
  // in force: later calls write nothing and just empty the buffer.
  auto flush = [&] {
    size_t done = 0;
    while (!error && done < out.size()) {
      ssize_t n = ::write(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A write of 0 bytes sets no errno; it is taken as a full disk, or the loop would not end.
      if (n <= 0) error = n < 0 ? errno : ENOSPC;
      if (n > 0) done += size_t(n);
    }
    out.clear();
  };
  Cp437Converter codes;
  std::vector<char> quoted;
  auto put = [&](std::string_view text, bool last) {
    std::string utf8 = codes.toUtf8(text);
    // Room for the worst case, where each byte is a quote to be doubled, plus the two around the
    // field: three quotes need 8 bytes and get 9.
    quoted.resize(utf8.size() * 2 + 3);
    size_t n = csv_write(quoted.data(), quoted.size(), utf8.data(), utf8.size());
    out.append(quoted.data(), n);
    out += last ? "\r\n" : ",";
  };
  for (int c = 0; c < columnCount; ++c) put(columnNames[c], c == columnCount - 1);
  for (size_t r : sortedRecords(table, SortKey::artist)) {
    const Album& a = table.at(r);
    if (a.deleted) continue;
    std::string rating = a.rating > 0 ? std::to_string(a.rating) : "";
    std::string tracksText = a.tracks > 0 ? std::to_string(a.tracks) : "";
    // In the order of Column. The fields the table does not hold go out empty, so the file keeps
    // all the columns of the header.
    const std::string values[columnCount] = {
        a.catno,          a.artist, a.title,  a.label,           a.format, rating,
        yearText(a.year), "",       "",       dateText(a.added), "",       "",
        a.notes,          a.genre,  a.studio, a.producer,        a.length, tracksText};
    for (int c = 0; c < columnCount; ++c) put(values[c], c == columnCount - 1);
    if (out.size() > (1 << 16)) flush();
  }
  flush();
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!error && ::fsync(fd) != 0) error = errno;
  // A write error may show up only at the close, so this too must succeed before the target is
  // replaced.
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(scratch.c_str(), csvPath.c_str()) != 0) error = errno;
  // After a failure at any step the target is still the old file, and only the scratch file has to
  // go.
  if (error) {
    ::unlink(scratch.c_str());
    return "Cannot write " + csvPath + ": " + std::strerror(error);
  }
  return std::nullopt;
}

}  // namespace catalog
