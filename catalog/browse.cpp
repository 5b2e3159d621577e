// Browse: the scrolling list of albums, its sort orders and its keys.
#include <algorithm>

#include "catalog/app.h"
#include "catalog/client/keys.h"
#include "catalog/prompts.h"
#include "catalog/table/album.h"

namespace catalog {

namespace {

// The list fills rows 4 to 21. Column widths are the differences between starts: 29 for the
// artist, 33 for the title, 5 for the year and 11 for the format, which with the two leading cells
// make 80.
constexpr int kFirstRow = 4, kRows = 18;
constexpr int kMarkColumn = 1, kArtistColumn = 2, kTitleColumn = 31, kYearColumn = 64,
              kFormatColumn = 69;

const char* orderName(SortKey key) {
  switch (key) {
    case SortKey::artist:
      return "artist";
    case SortKey::title:
      return "title";
    case SortKey::year:
      return "year";
    case SortKey::format:
      return "format";
  }
  return "";
}

// The text that typed letters are matched against in each order.
std::string sortText(const Album& album, SortKey key) {
  switch (key) {
    case SortKey::artist:
      return album.artist;
    case SortKey::title:
      return album.title;
    case SortKey::year:
      // Year 0 stands for no year and gives empty text, which no typed digit can match.
      return album.year ? std::to_string(album.year) : "";
    case SortKey::format:
      return album.format;
  }
  return "";
}

bool startsWith(const std::string& text, const std::string& prefix) {
  // Searching backwards from position 0 can match only at the start, so the rest of the text is
  // not scanned. Both sides are folded first to compare alike.
  return foldText(text).rfind(foldText(prefix), 0) == 0;
}

// Keeps a list of table record numbers in display order and a window of kRows over it. After
// move(), the current album lies within that window. The drawing methods read this state, and the
// key loop in run() changes it.
class BrowseList {
 public:
  BrowseList(Session& session, std::vector<size_t> records, bool found, std::string title)
      : s_(session), records_(std::move(records)), found_(found), title_(std::move(title)) {}

  void run();

 private:
  void resort(SortKey key);
  void drawAll();
  void drawRows();
  void drawStatus(const std::string& message = {});
  void move(long to);
  void jump();

  Session& s_;
  std::vector<size_t> records_;
  bool found_;
  std::string title_;
  SortKey order_ = SortKey::artist;
  // Positions in records_, not record numbers: the album under the bar, and the one on the first
  // visible row.
  long current_ = 0, top_ = 0;
  std::string typed_;
};

void BrowseList::resort(SortKey key) {
  // The record number is remembered because positions change with the order; the bar is put back
  // on the same album below.
  size_t keep = records_.empty() ? 0 : records_[size_t(current_)];
  order_ = key;
  if (found_) {
    // The whole table is sorted, then filtered by the hit flags. With the order 4, 1, 3, 0, 2 and
    // hits 0 and 3, the list becomes 3, 0.
    std::vector<size_t> order = sortedRecords(s_.table, key);
    std::vector<bool> hit(s_.table.size());
    for (size_t r : records_) hit[r] = true;
    records_.clear();
    for (size_t r : order)
      if (hit[r]) records_.push_back(r);
  } else {
    // Taken afresh from the table, so the list passed in for a full Browse may be empty.
    records_ = sortedRecords(s_.table, key);
  }
  auto at = std::find(records_.begin(), records_.end(), keep);
  current_ = at == records_.end() ? 0 : long(at - records_.begin());
  // Puts the bar about halfway down: position 30 gives top 21. Near the start the top stays at 0.
  top_ = std::max(0L, current_ - kRows / 2);
}

void BrowseList::drawAll() {
  s_.screen.cursorVisible(false);
  s_.screen.flipIn("BROWSE");
  s_.screen.text(1, 1, title_ + ", by " + orderName(order_), Role::heading, 40);
  drawRows();
}

void BrowseList::drawRows() {
  for (int i = 0; i < kRows; ++i) {
    long index = top_ + i;
    int row = kFirstRow + i;
    // Rows past the end are blanked across all 80 columns, or text from an earlier draw would
    // remain.
    if (index >= long(records_.size())) {
      s_.screen.text(row, 0, "", Role::normal, 80);
      continue;
    }
    const Album& album = s_.table.at(records_[size_t(index)]);
    Role role = index == current_ ? Role::bar : Role::normal;
    s_.screen.text(row, 0, " ", role, 1);
    // The mark has its own role except under the bar, where it takes the bar's so the bar stays
    // unbroken.
    s_.screen.text(row, kMarkColumn, album.deleted ? "*" : " ",
                   album.deleted && role == Role::normal ? Role::marked : role, 1);
    s_.screen.text(row, kArtistColumn, album.artist, role, kTitleColumn - kArtistColumn);
    s_.screen.text(row, kTitleColumn, album.title, role, kYearColumn - kTitleColumn);
    s_.screen.text(row, kYearColumn, album.year ? std::to_string(album.year) : "", role,
                   kFormatColumn - kYearColumn);
    s_.screen.text(row, kFormatColumn, album.format, role, 80 - kFormatColumn);
  }
  drawStatus();
}

void BrowseList::drawStatus(const std::string& message) {
  std::string line;
  if (records_.empty())
    line = found_ ? "No album found" : "No albums yet: Add or Import some from the menu";
  else
    line = "Album " + std::to_string(current_ + 1) + " of " + std::to_string(records_.size());
  if (!typed_.empty()) line += "   Jump: " + typed_;
  if (s_.table.readOnly()) line += "   Read-only";
  if (!message.empty()) line += "   " + message;
  s_.screen.status(line);
  s_.screen.flush();
}

void BrowseList::move(long to) {
  long last = long(records_.size()) - 1;
  // For an empty list last is -1, and the inner max keeps the upper bound at 0, as clamp needs
  // bounds in order.
  current_ = std::clamp(to, 0L, std::max(0L, last));
  if (current_ < top_) top_ = current_;
  // Scrolls just far enough to show the bar: from top 0, moving to 18 makes the top 1.
  if (current_ >= top_ + kRows) top_ = current_ - kRows + 1;
  drawRows();
}

// The first album whose sort field starts with what was typed.
void BrowseList::jump() {
  // Searches from the top of the list, not from the bar. Without a match the bar stays and the
  // typed text is kept, so Backspace can shorten it.
  for (size_t i = 0; i < records_.size(); ++i)
    if (startsWith(sortText(s_.table.at(records_[i]), order_), typed_)) {
      move(long(i));
      return;
    }
  drawStatus("Nothing starts with " + typed_);
}

void BrowseList::run() {
  resort(SortKey::artist);
  // resort() has kept the bar on the record that was first before sorting, which may now be
  // anywhere.
  current_ = top_ = 0;  // a new list starts at its first album
  drawAll();
  for (;;) {
    uint16_t key = s_.screen.keys().readKey();
    using namespace keys;
    if (key == 0 || isChar(key, kEsc)) return;
    // Any key but typing ends the jump text.
    bool typing = printable(key) || (isChar(key, kBackspace) && !typed_.empty());
    if (!typing) typed_.clear();
    if (isScan(key, kUp)) {
      move(current_ - 1);
    } else if (isScan(key, kDown)) {
      move(current_ + 1);
    } else if (isScan(key, kPgUp)) {
      // The window moves before the bar, so the bar keeps its screen row: top 20 and current 25
      // become 2 and 7.
      top_ = std::max(0L, top_ - kRows);
      move(current_ - kRows);
    } else if (isScan(key, kPgDn)) {
      // The top stops where the last page is full. With 50 records, top 20 and current 25 become
      // 32 and 43.
      top_ = std::min(top_ + kRows, std::max(0L, long(records_.size()) - kRows));
      move(current_ + kRows);
    } else if (isScan(key, kHome)) {
      move(0);
    } else if (isScan(key, kEnd)) {
      move(long(records_.size()) - 1);
    } else if (isScan(key, kF1)) {
      showHelp(s_.screen);
      drawAll();
    } else if (isScan(key, kF3)) {
      findAlbums(s_);
      drawAll();
    } else if (isScan(key, kF5) || isScan(key, kF6) || isScan(key, kF7) || isScan(key, kF8)) {
      static constexpr SortKey byKey[] = {SortKey::artist, SortKey::title, SortKey::year,
                                          SortKey::format};
      // The scan codes of F5 to F8 follow one another, so the difference is the index: F7 is 41h,
      // less 3Fh gives 2, the year.
      resort(byKey[scan(key) - kF5]);
      drawAll();
    } else if (isChar(key, kEnter) && !records_.empty()) {
      editAlbum(s_, long(records_[size_t(current_)]));
      // An edit may change the sort field, so the list is sorted again with the bar following the
      // record.
      resort(order_);
      drawAll();
    } else if (isScan(key, kDel) && !records_.empty()) {
      size_t record = records_[size_t(current_)];
      bool deleted = !s_.table.at(record).deleted;
      auto failure = s_.table.setDeleted(record, deleted);
      // drawRows() ends by writing the plain status line, so the outcome has to be shown after it.
      drawRows();
      if (failure)
        drawStatus(*failure);
      else
        drawStatus(deleted ? "Marked deleted" : "Recalled");
    } else if (isChar(key, kBackspace) && !typed_.empty()) {
      // The shorter text is searched again from the top, so the bar may move back up.
      typed_.pop_back();
      if (!typed_.empty())
        jump();
      else
        drawStatus();
    } else if (printable(key)) {
      typed_ += char(character(key));
      jump();
    }
  }
}

}  // namespace

void browse(Session& session, std::vector<size_t> records, bool found, const std::string& title) {
  BrowseList list(session, std::move(records), found, title);
  list.run();
}

}  // namespace catalog
