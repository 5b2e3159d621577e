// Opening a help file: the file-name prompt, the signature, the header and
// the tables, and the reset of the viewer's state.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "quillo/files/dos_files.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/line_input.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/help_file_io.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

constexpr std::string_view kNotFoundPrompt = " Help file not found.  Enter path\\filename:";
constexpr std::string_view kReadError = "Error reading help file";
constexpr int kPromptColumn = 12, kPromptRow = 10, kPromptWidth = 52, kPromptRows = 2;
constexpr size_t kNameField = 40;

// Cuts at the last backslash, so a dot in a directory name is not taken for an extension:
// DOCS.OLD\GUIDE gives GUIDE.
std::string_view NamePart(std::string_view name) {
  size_t separator = name.find_last_of('\\');
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

// Opens the file and checks its signature; a wrong one is reported.
bool OpenChecked(std::string_view name) {
  ViewerState& v = TheViewer();
  uint16_t handle = 0;
  // A file that cannot be opened fails without a message; the caller decides what to show.
  if (!OpenHelpHandle(name, handle)) return false;
  std::array<uint8_t, 3> signature{};
  // A file too short to hold the signature fails the read and counts as not valid.
  bool valid = ReadAt(handle, 0, signature) &&
               std::equal(signature.begin(), signature.end(), hlp::signature.begin());
  if (!valid) {
    CloseHelpHandle(handle);
    SavedScreen saved;
    SaveRows(saved, 1, kScreenRows);
    MessageBox(std::string(name) + std::string(hlp::notValidSuffix));
    RestoreRows(saved, 1, kScreenRows);
    return false;
  }
  // From here the viewer owns the handle, and Close gives it back. On the failing paths above the
  // state is not touched.
  v.handle = handle;
  v.open = true;
  return true;
}

// Asks for names until one opens as a help file; false after Esc.
bool AskForFile(std::string_view first) {
  // Starts as the name that failed and keeps what was typed, so the next round offers it for
  // correction.
  pc::FileName name(first);
  for (;;) {
    SavedScreen saved;
    SaveRows(saved, 1, kScreenRows);
    FramedWindow("", true, 2, Dialogs().messageColour, kPromptColumn, kPromptRow, kPromptWidth,
                 kPromptRows);
    GotoXY(1, 1);
    Write(kNotFoundPrompt);
    GotoXY(2, 2);
    bool accepted = LineInput(name, kNameField);
    // The prompt is taken off before anything else appears, so a message from OpenChecked is not
    // drawn over it.
    RestoreRows(saved, 1, kScreenRows);
    if (!accepted) return false;
    // The extension goes on a copy; the field shows the name as typed if it comes up again.
    pc::FileName tried = name;
    if (NamePart(tried.view()).find('.') == std::string_view::npos) tried.append(".hlp");
    uint16_t handle = 0;
    // A trial opening tells the two failures apart: a missing file only beeps, while a file with a
    // wrong signature gets the message of OpenChecked, which opens it anew.
    if (!OpenHelpHandle(tried.view(), handle)) {
      Beep();
      continue;
    }
    CloseHelpHandle(handle);
    if (OpenChecked(tried.view())) return true;
  }
}

// Reads and checks everything into locals first, so a failure on the way leaves the viewer's state
// and the shared tables unchanged.
bool ReadHeaderAndTables() {
  ViewerState& v = TheViewer();
  std::array<uint8_t, hlp::headerSize> headerBytes{};
  HelpHeader header;
  if (!ReadAt(v.handle, 0, headerBytes)) return false;
  if (ReadHeader(headerBytes, header) != HelpFileFault::none) return false;
  // Room for two bytes and one name entry per category.
  std::vector<uint8_t> tables(size_t(header.categoryCount) * (2 + hlp::nameEntrySize));
  if (!ReadAt(v.handle, header.categoryTableOffset, tables)) return false;
  std::vector<uint16_t> firstPages;
  std::vector<CategoryName> names;
  if (ReadTables(tables, header, firstPages, names) != HelpFileFault::none) return false;
  v.header = header;
  // Entries past the new category count keep their old values, so readers must check the count
  // before indexing, as FirstPageOf does.
  std::copy(firstPages.begin(), firstPages.end(), v.firstPage.begin());
  std::copy(names.begin(), names.end(), v.categoryName.begin());
  v.window = header.startup;
  HelpTables& shared = SharedHelpTables();
  shared.categoryCount = header.categoryCount;
  shared.pageCount = header.pageCount;
  std::copy(firstPages.begin(), firstPages.end(), shared.firstPages.begin());
  std::copy(names.begin(), names.end(), shared.categoryNames.begin());
  shared.currentWindow = header.startup;
  return true;
}

// Needs the new header and first pages in place, because FirstPageOf reads them. The mono and
// category name settings are left alone and carry over to the next file.
void ResetState() {
  ViewerState& v = TheViewer();
  v.bookmarks.fill({});
  v.rememberedPage.fill(0);
  for (uint8_t c = 1; c <= v.header.categoryCount; ++c) v.rememberedPage[c - 1] = FirstPageOf(c);
  v.selectedLink.fill(1);
  v.history.fill({});
  v.historyPosition = 1;
  v.category = 1;
  v.page = 1;
  v.searchText.clear();
  v.stacking = false;
  v.loadError = false;
  v.linkCount = 0;
  v.bodyLength = 0;
}

}  // namespace

bool Open(std::string_view fileName) {
  // The old file is closed before the new one is tried, so a failed Open leaves no file open.
  Close();
  pc::FileName name(fileName);
  size_t separator = fileName.find_last_of('\\');
  // When D:\DOCS\A.HLP does not exist but A.HLP does, the bare name is used. A name without a
  // backslash has no such second chance.
  if (!nameExists(fileName) && separator != std::string_view::npos &&
      nameExists(fileName.substr(separator + 1)))
    name = pc::FileName(fileName.substr(separator + 1));
  if (!OpenChecked(name.view()) && !AskForFile(name.view())) return false;
  if (!ReadHeaderAndTables()) {
    // The signature was right, so the file is open by now and has to be closed again.
    Close();
    SavedScreen saved;
    SaveRows(saved, 1, kScreenRows);
    MessageBox(kReadError);
    RestoreRows(saved, 1, kScreenRows);
    return false;
  }
  ResetState();
  return true;
}

// Clearing the flag makes a second call do nothing.
void Close() {
  ViewerState& v = TheViewer();
  if (v.open) CloseHelpHandle(v.handle);
  v.open = false;
}

}  // namespace quillo::viewer
