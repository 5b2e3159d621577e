// The editing shell's file steps and their messages, and its information window (F7).
#pragma once
#include <optional>
#include <string_view>

namespace quillo {

// The size of a file, or nothing when it does not open.
std::optional<uint32_t> FileSize(std::string_view name);
// True when `name` opens and is at least the editor's capacity + 400 bytes;
// the name followed by " : File too big" has been shown then.
bool TooBigToLoad(std::string_view name);
// Turns an EditorLoadFile result into a message; true when the load counts as
// a success (a name that does not exist yet but can be created is a new, empty
// text). A loaded file's characters without a code page 437 form are listed
// with their lines.
bool ReportLoad(int result, std::string_view name);
// Saves the editor's text with a backup and reports a failure; true when saved.
bool SaveAndReport();

// --- The information window (F7) ---------------------------------------------
// The editing shell's information window (F7): the files and the text size.

void ShowInformationWindow();

}  // namespace quillo
