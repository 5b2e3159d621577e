// The album form: every field with its label, edited in place; checks as a
// field is left; F2 or Ctrl-W saves, Esc leaves (asking when changed).
#include <array>
#include <functional>
#include <optional>

#include "catalog/app.h"
#include "catalog/client/keys.h"
#include "catalog/line_editor.h"
#include "catalog/prompts.h"
#include "catalog/table/album.h"

namespace catalog {

namespace {

// The form edits a copy of the album in one LineEditor per field, so the table changes only
// through a successful save. run takes the command keys itself and passes the others to the
// current editor. Moving goes through leaveTo, which refuses while the field's check fails; save
// repeats every check before it calls the table. current_ decides which editor gets the keys,
// which row is highlighted and where the cursor stands. fieldTexts, albumOf, checkField and
// albumFields share one field order, so a change to it must be made in all of them.
constexpr int kFirstRow = 3, kFieldColumn = 15;
constexpr size_t kEditable = 13;  // all but ADDED, which the table fills in

// Zero stands for "not given" and shows as an empty field; toNumber turns the empty field back
// into 0.
std::string number(int value) {
  return value ? std::to_string(value) : "";
}

std::array<std::string, kEditable> fieldTexts(const Album& a) {
  return {a.artist, a.title,    a.label,  a.catno,          number(a.year),   a.format, a.genre,
          a.studio, a.producer, a.length, number(a.tracks), number(a.rating), a.notes};
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // For "  ab " first is 2 and the last non-blank is at 3, so 3 + 1 - 2 = 2 characters are taken.
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// stoi throws on text that is no number or is too large, so the field checks have to run before
// albumOf.
int toNumber(const std::string& text) {
  std::string t = trimmed(text);
  return t.empty() ? 0 : std::stoi(t);
}

Album albumOf(const std::array<std::string, kEditable>& f, const Album& base) {
  // Starting from the base keeps what the form does not edit, such as the ADDED date.
  Album a = base;
  a.artist = f[0];
  a.title = f[1];
  a.label = f[2];
  a.catno = f[3];
  a.year = toNumber(f[4]);
  a.format = f[5];
  a.genre = f[6];
  a.studio = f[7];
  a.producer = f[8];
  a.length = trimmed(f[9]);
  a.tracks = toNumber(f[10]);
  a.rating = toNumber(f[11]);
  a.notes = f[12];
  return a;
}

// The check made when field I is left; empty when it has none or passes.
std::optional<std::string> checkField(size_t i, const std::string& text) {
  std::string t = trimmed(text);
  // The cases are positions in fieldTexts: 4 year, 9 length, 10 tracks, 11 rating.
  switch (i) {
    case 4:
      return checkYear(t);
    case 9:
      return checkLength(t);
    case 10:
      return checkTracks(t);
    case 11:
      return checkRating(t);
    default:
      return std::nullopt;
  }
}

class AlbumForm {
 public:
  AlbumForm(Session& session, long record)
      : s_(session),
        record_(record),
        base_(record >= 0 ? session.table.at(size_t(record)) : Album{}) {
    auto texts = fieldTexts(base_);
    for (size_t i = 0; i < kEditable; ++i)
      editors_.emplace_back(texts[i], size_t(albumFields[i].width));
  }

  bool run();

 private:
  void drawAll();
  void drawField(size_t i);
  void status(const std::string& message);
  bool changed() const;
  // Leaves the current field for field TO when its check passes.
  bool leaveTo(size_t to);
  bool save();

  Session& s_;
  // Index in the table, counted from 0 and shown plus one; negative for a new album.
  long record_;
  // The album as it was when the form opened: changed compares with it and albumOf builds on it.
  Album base_;
  std::vector<LineEditor> editors_;
  size_t current_ = 0;
};

void AlbumForm::drawAll() {
  s_.screen.cursorVisible(false);
  s_.screen.flipIn("FORM");
  s_.screen.text(1, 8, record_ < 0 ? "New album" : "Album " + std::to_string(record_ + 1),
                 Role::heading, 30);
  for (size_t i = 0; i < kEditable; ++i) drawField(i);
  // A date of 8 characters such as 19991231 shows as 1999-12-31; any other length shows the
  // placeholder.
  std::string added = base_.added.size() == 8
                          ? base_.added.substr(0, 4) + "-" + base_.added.substr(4, 2) + "-" +
                                base_.added.substr(6, 2)
                          : "(today, when saved)";
  s_.screen.text(kFirstRow + int(kEditable), kFieldColumn, added, Role::normal, 20);
  status("");
}

void AlbumForm::drawField(size_t i) {
  const LineEditor& e = editors_[i];
  s_.screen.text(kFirstRow + int(i), kFieldColumn, e.text(),
                 i == current_ ? Role::activeField : Role::field, e.width());
}

// Ends each redraw: it puts the cursor back in the current field and flushes the screen, so it is
// called even without a message.
void AlbumForm::status(const std::string& message) {
  std::string line = editors_[current_].inserting() ? "Insert" : "Overwrite";
  if (s_.table.readOnly()) line += "   Read-only: " + s_.table.readOnlyReason();
  if (!message.empty()) line += "   " + message;
  s_.screen.status(line);
  const LineEditor& e = editors_[current_];
  s_.screen.cursorAt(kFirstRow + int(current_), kFieldColumn + int(e.cursor()));
  s_.screen.cursorVisible(true);
  s_.screen.flush();
}

// Blanks at either end do not count as a change.
bool AlbumForm::changed() const {
  auto texts = fieldTexts(base_);
  for (size_t i = 0; i < kEditable; ++i)
    if (trimmed(editors_[i].text()) != trimmed(texts[i])) return true;
  return false;
}

bool AlbumForm::leaveTo(size_t to) {
  if (auto reason = checkField(current_, editors_[current_].text())) {
    status(*reason);
    return false;
  }
  // Each editor has its own insert mode; handing it on makes it act as one mode for the whole
  // form.
  bool inserting = editors_[current_].inserting();
  size_t from = current_;
  // Set before the two drawField calls, which choose the highlight by it; otherwise the old row
  // would stay highlighted.
  current_ = to;
  editors_[current_].setInserting(inserting);
  editors_[current_].home();
  drawField(from);
  drawField(current_);
  status("");
  return true;
}

bool AlbumForm::save() {
  // The current field is checked first, so that its own error is reported without moving the
  // cursor to another field.
  if (auto reason = checkField(current_, editors_[current_].text())) {
    status(*reason);
    return false;
  }
  // Fields never visited may hold bad values from the stored record; the first that fails becomes
  // the current one.
  for (size_t i = 0; i < kEditable; ++i)
    if (auto reason = checkField(i, editors_[i].text())) {
      size_t from = current_;
      current_ = i;
      drawField(from);
      drawField(i);
      status(*reason);
      return false;
    }
  std::array<std::string, kEditable> texts;
  for (size_t i = 0; i < kEditable; ++i) texts[i] = editors_[i].text();
  Album album = albumOf(texts, base_);
  if (auto reason = checkAlbum(album)) {
    status(*reason);
    return false;
  }
  if (record_ < 0 && album.added.empty()) album.added = s_.today;
  // Either call returns something that tests true on failure; the form then stays open with the
  // text as typed.
  auto failure = record_ < 0 ? s_.table.add(album) : s_.table.update(size_t(record_), album);
  if (failure) {
    status(*failure);
    return false;
  }
  return true;
}

bool AlbumForm::run() {
  drawAll();
  for (;;) {
    uint16_t key = s_.screen.keys().readKey();
    using namespace keys;
    // A key of 0 ends the form at once, without the question about unsaved changes.
    if (key == 0) return false;
    if (isScan(key, kF2) || isChar(key, kCtrlW)) {
      if (save()) return true;
    } else if (isChar(key, kEsc)) {
      if (!changed() ||
          askYesNo(s_.screen, {"The album was changed.", "Leave without saving the changes?"}))
        return false;
      // Help and the question draw on the same screen, so the form is drawn afresh after them.
      drawAll();
    } else if (isScan(key, kF1)) {
      showHelp(s_.screen);
      drawAll();
    } else if (isChar(key, kTab) || isChar(key, kEnter) || isScan(key, kDown)) {
      leaveTo((current_ + 1) % kEditable);
    } else if (isShiftTab(key) || isScan(key, kUp)) {
      // Adding kEditable - 1 steps back without going below zero in an unsigned type: from field
      // 0, 12 % 13 gives 12, the last.
      leaveTo((current_ + kEditable - 1) % kEditable);
    } else if (editors_[current_].handle(key)) {
      drawField(current_);
      status("");
    }
  }
}

}  // namespace

// True only when the album was saved.
bool editAlbum(Session& session, long record) {
  AlbumForm form(session, record);
  return form.run();
}

}  // namespace catalog
