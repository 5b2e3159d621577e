#include "quillo/workbench/preview.h"

#include <string>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/screen.h"
#include "quillo/workbench/menu_bar.h"
#include "quillo/workbench/shell_exit_keys.h"
#include "quillo/workbench/source_line.h"

namespace quillo {
namespace {

constexpr uint16_t kAltF1 = 0x6800;

// The editor's lines from the top line of its window down to its last row.
void DrawLines() {
  EditorControl& e = theEditor();
  uint32_t at = editorWorkspace(e).topLine;
  for (int row = e.y1 + 2; row <= e.y2 + 1; ++row) {
    std::string line;
    if (at <= e.textLength) line = TextLineAt(e, uint16_t(at), at);
    RenderSourceLine(line, uint8_t(row));
  }
}

// Runs the editor on `keys` followed by the shell's Ctrl-K Ctrl-Q, which ends
// the run at once.
void EditorCommand(std::string_view keys) {
  EditorRun(theEditor(), std::string(keys) + "\x0B\x11");
}

}  // namespace

int Preview() {
  StatusBar(std::string(" Esc-Return      Scroll:  ") + char(24) + char(25) +
            " PgUp PgDn Home End");
  for (;;) {
    DrawLines();
    const uint16_t code = ReadKeyCode();
    switch (code) {
      case key::esc:
        return action::edit;
      case key::up:
        EditorCommand("\x17");
        break;  // scroll up
      case key::down:
        EditorCommand("\x1A");
        break;  // scroll down
      case key::pgUp:
        EditorCommand("\x12");
        break;  // page up
      case key::pgDn:
        EditorCommand("\x03");
        break;  // page down
      case key::home:
        EditorCommand("\x11\x12");
        break;  // start of text
      case key::end:
        EditorCommand("\x11\x03");
        break;  // end of text
      case kAltF1:
        return action::menuBar;
      default:
        if ((code & 0xFF) == 0)
          if (const int chosen = MenuKeyAction(uint8_t(code >> 8)); chosen != 0) return chosen;
        break;
    }
  }
}

}  // namespace quillo
