// How the workbench asks for a file name: the directory list, the framed
// name prompt and the recent-files list.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace quillo {

// --- Recent files ------------------------------------------------------------
// The ten most recently edited files; entry 1 is the file in the editor.

struct RecentFile {
  pc::FileName name;    // full path; empty when the slot is free
  uint16_t offset = 0;  // the editor's cursor offset in that file
};

using RecentFiles = std::array<RecentFile, 10>;

// Puts `name` (made a FullName) at entry 1, taking the offset it had when it
// was among entries 1-9 (0 when not), and returns that offset.
uint16_t RecentFilesAdd(std::string_view name, RecentFiles& list);

// --- The dialogs -------------------------------------------------------------

// The directory list for the pattern `name`. On Enter `name` becomes the
// chosen entry after the pattern's directory ("C:\SUB\FILE.HLS", "C:\SUB\DIR\",
// "C:\SUB\..\") and the result is 0; Esc, or a list with no entry, gives -1.
int SelectFile(std::string& name);

// Edits `pattern` in a field `width` wide at the cursor; the answer as a full
// name with the default extension, through the directory list while it holds
// wildcards. 0 with the name (empty for an empty answer), -1 after Esc.
int EditFileName(std::string& name, std::string& pattern, std::string_view defaultExtension,
                 int width, uint8_t colour);

// The framed prompt titled `title`; an empty pattern starts as
// `patternDefault`. `cancelled` tells whether Esc ended it.
void AskFileName(std::string& name, std::string& pattern, std::string_view title,
                 std::string_view patternDefault, std::string_view defaultExtension,
                 bool& cancelled);

// The recent files, then " --- enter filename ---". 0 with the chosen name,
// -1 after Esc. With `returnAtOnce` and no recent file, the name is asked for
// at once.
int PickRecentFile(std::string& name, const RecentFiles& recent, std::string& pattern,
                   std::string_view defaultExtension, bool returnAtOnce);

}  // namespace quillo
