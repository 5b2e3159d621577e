/*
 * Shows the current directory, the file names and the text size in a window until a key is
 * pressed, then puts the covered rows back. It only reads the shell state and the editor record.
 */
#include "quillo/workbench/shell_info_window.h"

#include <string>

#include "quillo/editor/editor.h"
#include "quillo/files/file_names.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/shell_state.h"

namespace quillo {

void ShowInformationWindow() {
  const ShellState& shell = Shell();
  const EditorControl& e = theEditor();
  SavedScreen saved;
  // Rows 2 to 24 take in the whole window, which starts at row 9 and is 9 rows high.
  SaveRows(saved, 2, 24);
  std::string title = ShortenLeft(CurrentDirectory(), 45);
  if (title.empty() || title.back() != '\\') title += '\\';
  const uint8_t colour = Colour(Role::messages);
  FramedWindow(" " + title + " ", true, 2, colour, 15, 9, 51, 9);
  // Without a main file its row stays blank; the other rows keep their places.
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
  // The editor's own bounds are passed along only in framed mode; otherwise all saved rows return.
  if (shell.framed)
    RestoreRowsAround(saved, 2, 24, e.x1, e.y1, e.x2 + 2, e.y2 + 3);
  else
    RestoreRows(saved, 2, 24);
}

}  // namespace quillo
