// An editor on a booted PC, run through pending keys and keyboard keys, for
// the tests of the running editor.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"
#include "tests/quillo/editor_test_machine.h"

namespace quillo::testing {

// Key words for the keyboard (scan code high, character low).
namespace keyword {
constexpr uint16_t esc = 0x011B, up = 0x4800, down = 0x5000, left = 0x4B00, right = 0x4D00,
                   home = 0x4700, end = 0x4F00, del = 0x5300, f3 = 0x3D00, ctrlK = 0x250B,
                   ctrlD = 0x2004;
}  // namespace keyword

// Ctrl-K Ctrl-D: the editor's own "done".
inline constexpr std::string_view kDone = "\x0b\x04";

struct SessionMachine : EditorMachine {
  explicit SessionMachine(uint16_t bufferSize = kStandardBufferSize) {
    EXPECT_EQ(init(bufferSize), 0);
  }

  void load(std::string_view text, uint16_t cursor = 0) {
    setText(text);
    EditorReset(editor);
    editor.cursorOffset = cursor;
  }

  // Runs the editor with `pending` keys and then `keyboard` keys.
  int run(std::string_view pending, std::initializer_list<uint16_t> keyboard = {}) {
    fe.keys.assign(keyboard.begin(), keyboard.end());
    return EditorRun(editor, pending);
  }

  EditorWorkspace& workspace() { return editorWorkspace(editor); }

  // The characters of screen row `row` (0-based) from `column`, `n` of them.
  std::string screenText(int row, int column, int n, uint16_t segment = 0xB800,
                         int rowBytes = 160) {
    std::string s;
    for (int c = column; c < column + n; ++c)
      s += char(*memory().at(segment, uint16_t(row * rowBytes + c * 2)));
    return s;
  }
  uint8_t screenAttribute(int row, int column, uint16_t segment = 0xB800, int rowBytes = 160) {
    return *memory().at(segment, uint16_t(row * rowBytes + column * 2 + 1));
  }
};

}  // namespace quillo::testing
