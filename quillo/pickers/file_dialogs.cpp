/*
 * Gets a file name from a directory list, a typed prompt or the recent files. EditFileName is the
 * common path: AskFileName runs it inside a frame, PickRecentFile on the last row of its list.
 * While the completed name holds wildcards it loops through SelectFile, so choosing a subdirectory
 * brings up that directory's list next. Dialogs that draw a window save the rows first and restore
 * them before returning. A result of -1 means no file was chosen, and the name is then not to be
 * used.
 */
#include "quillo/pickers/file_dialogs.h"

#include <algorithm>
#include <vector>

#include "quillo/files/file_names.h"
#include "quillo/pickers/directory_list.h"
#include "quillo/pickers/input_field.h"
#include "quillo/pickers/list_box.h"
#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"

namespace quillo {

namespace {

constexpr std::string_view kNoFiles = " No files found. Press <Esc>";
constexpr std::string_view kEnterFileName = " --- enter filename ---";

ListBoxColours FileColours() {
  return {Colour(Role::fileBorder), Colour(Role::fileHeading), Colour(Role::fileText),
          Colour(Role::fileCursor)};
}

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// The name an entry of the directory list stands for: its columns 2-15
// without blanks, upper-cased.
std::string EntryName(const ListEntry& entry) {
  std::string name;
  // Dropping the padding turns " name     .ext" into "NAME.EXT". The backslash of a subdirectory
  // entry stays, and EditFileName recognizes a directory by it.
  for (char c : entry.view().substr(1, 14))
    if (c != ' ') name += UpperCaseChar(c);
  return name;
}

}  // namespace

int SelectFile(std::string& name) {
  std::vector<ListEntry> entries = DirectoryList(name);
  // Noted before the placeholder goes in, because afterwards the list is no longer empty; Enter on
  // the placeholder must still give -1.
  const bool empty = entries.empty();
  if (empty) entries.push_back(ListEntry(kNoFiles));
  // One row more than the entries, 20 at most: 5 entries give height 6 and row 9, 400 give height
  // 20 and row 2.
  const int height = std::min(int(entries.size()) + 1, 20);
  const ListBoxLayout layout{17, (24 - height) / 2, 46, height};

  SavedScreen saved;
  SaveRows(saved, 1, 25);
  RestoreRowsAround(saved, 1, 25, layout.column, layout.row, layout.column + layout.width + 1,
                    layout.row + layout.height + 2);
  int selected = 1, top = 1;
  const std::string heading = " " + ShortenLeft(name, 45);
  const int answer =
      ListBox(selected, top, "", " Select File ", heading, entries, layout, FileColours());
  RestoreRows(saved, 1, 25);
  if (answer != 0 || empty) return -1;
  name = DirectoryPart(name) + EntryName(entries[selected - 1]);
  return 0;
}

int EditFileName(std::string& name, std::string& pattern, std::string_view defaultExtension,
                 int width, uint8_t colour) {
  FieldPosition position;
  // Edited as a copy, so Esc in the field leaves the caller's pattern as it was.
  std::string answer = pattern;
  if (InputField(answer, "", true, width, 80, colour, colour, position) < 0) return -1;
  // Keeps the text as typed, before it is completed, even when the directory list is cancelled
  // later.
  pattern = answer;
  name.clear();
  if (answer.empty()) return 0;
  name = FullName(answer);
  // The extension is appended as passed, so it must bring its own dot. A typed "FILE." already has
  // a dot and gets none.
  if (FileNamePart(name).find('.') == std::string::npos) name += UpperCase(defaultExtension).view();
  while (HasWildcards(name)) {
    // SelectFile overwrites the name, but the wildcard part is needed again if a directory is
    // chosen.
    const std::string listed = name;
    if (SelectFile(name) < 0) return -1;
    // Going up drops the last directory: "C:\SUB\..\" is cut to "C:\SUB", then to "C:\".
    if (size_t up = name.find("\\..\\"); up != std::string::npos) {
      std::string parent = name.substr(0, up);
      size_t cut = parent.find_last_of("\\:");
      name = cut == std::string::npos ? parent + "\\" : parent.substr(0, cut + 1);
    }
    // A directory gets the old wildcards back, "C:\" becoming "C:\*.HLS", which keeps the loop
    // going. A file without an extension gets a bare dot.
    if (!name.empty() && name.back() == '\\')
      name += FileNamePart(listed);
    else if (FileNamePart(name).find('.') == std::string::npos)
      name += '.';
  }
  return 0;
}

void AskFileName(std::string& name, std::string& pattern, std::string_view title,
                 std::string_view patternDefault, std::string_view defaultExtension,
                 bool& cancelled) {
  if (pattern.empty()) pattern = patternDefault;
  SavedScreen saved;
  SaveRows(saved, 1, 25);
  const uint8_t colour = Colour(Role::fileBorder);
  FramedWindow(title, true, 2, colour, 3, 4, 34, 1);
  StatusBar("  Esc-Cancel");
  // The field takes its place from the screen cursor, so this must follow the drawing of the
  // window.
  GotoXY(1, 1);
  cancelled = EditFileName(name, pattern, defaultExtension, 34, colour) < 0;
  // Esc in the directory list leaves the wildcard name behind, so it is cleared here.
  if (cancelled) name.clear();
  RestoreRows(saved, 1, 25);
}

int PickRecentFile(std::string& name, const RecentFiles& recent, std::string& pattern,
                   std::string_view defaultExtension, bool returnAtOnce) {
  std::vector<ListEntry> entries;
  std::vector<std::string> names;
  for (const RecentFile& file : recent) {
    // Free slots are skipped in both vectors alike, so names[i] is always the full path behind the
    // shortened entries[i].
    if (file.name.empty() || names.size() == 9) continue;
    names.push_back(file.name.str());
    entries.push_back(ListEntry(" " + ShortenLeft(RelativeName(file.name.view()), 32)));
  }
  entries.push_back(ListEntry(kEnterFileName));
  // With more rows than entries the list never scrolls, so entry k stays on row 4 + k, where the
  // prompt below expects it.
  const ListBoxLayout layout{3, 3, 35, int(entries.size()) + 1};
  std::string here = CurrentDirectory();
  if (here.back() != '\\') here += '\\';
  const std::string heading = " " + ShortenLeft(here, 35);

  SavedScreen saved;
  SaveRows(saved, 3, 15);
  // Entry 1 is the file being edited, so the cursor starts on the one before it, or on the prompt
  // if there is no other.
  int selected = entries.size() >= 2 ? 2 : 1, top = 1;
  int answer = 0;
  // When the list is skipped, selected is 1 and the prompt is the sole entry, so the typing branch
  // below is taken.
  if (!(returnAtOnce && names.empty()))
    answer = ListBox(selected, top, "", " Pick File ", heading, entries, layout, FileColours());
  if (answer == 0 && selected == int(entries.size())) {
    // The name is typed on the entry's own row, from its second column.
    SetCursorOnScreen({layout.column + 2, layout.row + 1 + selected});
    answer = EditFileName(name, pattern, defaultExtension, 34, Colour(Role::fileCursor));
  } else if (answer == 0) {
    name = names[selected - 1];
  }
  RestoreRows(saved, 3, 15);
  return answer < 0 ? -1 : 0;
}

// --- Recent files ------------------------------------------------------------

uint16_t RecentFilesAdd(std::string_view name, RecentFiles& list) {
  const std::string full = FullName(name);
  uint16_t offset = 0;
  for (size_t i = 0; i < 9; ++i) {
    if (list[i].name.view() != full) continue;
    offset = list[i].offset;
    for (size_t j = i; j + 1 < list.size(); ++j) list[j] = list[j + 1];
    list.back() = RecentFile{};
    break;
  }
  // Runs from the end so that each entry is copied before it is overwritten; the tenth drops out.
  for (size_t i = list.size() - 1; i > 0; --i) list[i] = list[i - 1];
  list[0] = RecentFile{pc::FileName(full), offset};
  return offset;
}

}  // namespace quillo
