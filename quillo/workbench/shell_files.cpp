/*
 * Checks, loads and saves files for the editing shell, turning result codes into message boxes,
 * and shows the information window. TooBigToLoad builds on FileSize, while ReportLoad interprets a
 * load result that the caller already has. The file steps work on the one editor record from
 * theEditor(), and the callers only learn whether they may go on.
 */
#include "quillo/workbench/shell_files.h"

#include <string>
#include <vector>

#include "quillo/editor/editor.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/shell_state.h"

namespace quillo {

namespace {

constexpr uint32_t kTooBigMargin = 400;
constexpr size_t kUnmappedShown = 12;  // lines of the box that lists them

// The characters of the loaded file that show as "?", with their lines.
void ReportUnmapped(std::string_view name) {
  const std::vector<UnmappedCharacter>& unmapped = EditorUnmappedCharacters(theEditor());
  if (unmapped.empty()) return;
  std::string text = std::string(name) + ":";
  // With 15 unmapped characters the box lists 12 and ends with " and 3 more", which keeps its
  // height bounded.
  for (size_t i = 0; i < unmapped.size() && i < kUnmappedShown; ++i)
    text += "\r\n Line " + std::to_string(unmapped[i].line) + ": " + UnmappedMessage(unmapped[i]);
  if (unmapped.size() > kUnmappedShown)
    text += "\r\n and " + std::to_string(unmapped.size() - kUnmappedShown) + " more";
  MessageBox(text);
}

}  // namespace

std::optional<uint32_t> FileSize(std::string_view name) {
  DosScratch scratch(DosFiles::ScratchBytes(64), DosScratch::Source::dosOrProgramBlock);
  DosFiles dos(scratch);
  if (!dos.Usable()) return std::nullopt;
  DosResult opened = dos.open(name);
  if (!opened.ok()) return std::nullopt;
  // The size is asked for while the handle is open, and the handle is closed whether or not a size
  // came back.
  std::optional<uint32_t> size = dos.size(opened.value);
  dos.close(opened.value);
  return size;
}

bool TooBigToLoad(std::string_view name) {
  std::optional<uint32_t> size = FileSize(name);
  // A file that does not open counts as not too big, so a new name can still go on to the load.
  // With a capacity of 60000, a size of 60399 passes and 60400 is refused.
  if (!size || *size < uint32_t(theEditor().capacity) + kTooBigMargin) return false;
  MessageBox(std::string(name) + " : File too big");
  return true;
}

// Result 0 is a loaded file and 2 a text that does not fit; any other value leads to the trial
// creation below.
bool ReportLoad(int result, std::string_view name) {
  if (result == 0) {
    ReportUnmapped(name);
    return true;
  }
  if (result == 2) {
    MessageBox(" Insufficient text buffer size");
    return false;
  }
  // It did not open: a name that can be created is a new file.
  DosScratch scratch(DosFiles::ScratchBytes(64), DosScratch::Source::dosOrProgramBlock);
  DosFiles dos(scratch);
  // Without usable scratch memory no creation is tried, and the name is reported like one that DOS
  // refused.
  DosResult created = dos.Usable() ? dos.createNew(name) : DosResult{0, 5};
  if (!created.ok()) {
    MessageBox(" Illegal file name " + std::string(name));
    return false;
  }
  // The file was made only to test the name. It is closed first and then removed, so no empty file
  // stays on disk before the first save.
  dos.close(created.value);
  dos.remove(name);
  return true;
}

bool SaveAndReport() {
  EditorControl& e = theEditor();
  const int result = EditorSaveFile(e, true);
  const std::string name = EditorFileName(e).str();
  switch (result) {
    case 0:
      return true;
    case 1:
      MessageBox(" Unable to create output file " + name);
      break;
    case 2:
      MessageBox(" Error while writing output to " + name);
      break;
    // Results other than 0, 1 and 2 all end up here as a failed close.
    default:
      MessageBox(" Unable to close output file " + name);
      break;
  }
  return false;
}

// --- The information window (F7) ---------------------------------------------

void ShowInformationWindow() {
  const ShellState& shell = Shell();
  const EditorControl& e = theEditor();
  SavedScreen saved;
  // The rows must be saved before the window is drawn over them, or the window itself would be put
  // back later.
  SaveRows(saved, 2, 24);
  std::string title = ShortenLeft(CurrentDirectory(), 45);
  if (title.empty() || title.back() != '\\') title += '\\';
  const uint8_t colour = Colour(Role::messages);
  FramedWindow(" " + title + " ", true, 2, colour, 15, 9, 51, 9);
  if (!shell.mainFile.empty())
    PutTextInWindow(colour, 5, 2,
                    "Main file: " + ShortenLeft(RelativeName(shell.mainFile.view()), 34));
  PutTextInWindow(colour, 2, 3,
                  "Current file: " + ShortenLeft(RelativeName(shell.currentFile.view()), 34));
  std::string size = "Current file size = " + std::to_string(e.textLength);
  if (EditorModified(e)) size += " ----- NOT saved";
  PutTextInWindow(colour, 5, 5, size);
  PutTextInWindow(colour, 5, 6, "Maximum available = " + std::to_string(e.capacity));
  HideCursor();
  ReadKeyCode();
  if (shell.framed)
    RestoreRowsAround(saved, 2, 24, e.x1, e.y1, e.x2 + 2, e.y2 + 3);
  else
    RestoreRows(saved, 2, 24);
}

}  // namespace quillo
