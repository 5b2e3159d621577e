/*
 * Draws a message box over the current screen and takes keys until the user has answered. Each
 * prompt writes its lines, flushes so that they are seen, then waits in readKey. The help replaces
 * the whole screen, so the two prompts that ask a question draw their box again after it. The box
 * is not taken away at the end.
 */
#include "catalog/prompts.h"

#include "catalog/client/keys.h"
#include "catalog/line_editor.h"

namespace catalog {

namespace {

// The message window lies on rows 8-14, columns 9-70; its inside starts at
// row 9, column 11.
constexpr int kTop = 9, kLeft = 11, kInside = 58;

void drawWindow(Screen& screen, const std::vector<std::string>& lines) {
  screen.show("MESSAGE");
  for (size_t i = 0; i < lines.size() && i < 4; ++i)
    screen.text(kTop + 1 + int(i), kLeft, lines[i], Role::message, kInside);
}

}  // namespace

void showHelp(Screen& screen) {
  screen.cursorVisible(false);
  screen.flipIn("HELP");
  screen.status("Help: press any key to go back");
  screen.flush();
  screen.keys().readKey();
}

void tell(Screen& screen, const std::vector<std::string>& lines) {
  std::vector<std::string> shown = lines;
  // Pads or cuts to three lines, so the key hint lands on the fourth, row 13, whatever the caller
  // passes.
  shown.resize(3);
  shown.push_back("Press a key to go on.");
  screen.cursorVisible(false);
  drawWindow(screen, shown);
  screen.flush();
  uint16_t key = screen.keys().readKey();
  if (keys::isScan(key, keys::kF1)) showHelp(screen);
}

bool askYesNo(Screen& screen, const std::vector<std::string>& lines) {
  std::vector<std::string> shown = lines;
  shown.resize(3);
  shown.push_back("Y Yes   N No");
  for (;;) {
    screen.cursorVisible(false);
    drawWindow(screen, shown);
    screen.flush();
    uint16_t key = screen.keys().readKey();
    // Key 0 is the end of input and counts as No, so a lost input confirms nothing.
    if (key == 0 || keys::isChar(key, keys::kEsc)) return false;
    if (keys::isScan(key, keys::kF1)) {
      showHelp(screen);
      continue;
    }
    char c = char(keys::character(key));
    if (c == 'y' || c == 'Y') return true;
    if (c == 'n' || c == 'N') return false;
  }
}

std::optional<std::string> askLine(Screen& screen, std::string_view question,
                                   std::string_view initial) {
  // The editor lives outside the loops, so a visit to the help does not lose the typed text.
  LineEditor editor{std::string(initial), kInside - 2};
  for (;;) {
    drawWindow(screen, {std::string(question), "", "", "Enter takes it   Esc cancels"});
    for (;;) {
      // Row 11 is the blank second line left by drawWindow; the field is written over it before
      // each key.
      screen.text(kTop + 2, kLeft, editor.text(), Role::field, editor.width());
      screen.cursorAt(kTop + 2, kLeft + int(editor.cursor()));
      screen.cursorVisible(true);
      screen.flush();
      uint16_t key = screen.keys().readKey();
      if (key == 0 || keys::isChar(key, keys::kEsc)) {
        screen.cursorVisible(false);
        return std::nullopt;
      }
      if (keys::isChar(key, keys::kEnter)) {
        screen.cursorVisible(false);
        return editor.text();
      }
      if (keys::isScan(key, keys::kF1)) {
        showHelp(screen);
        break;
      }
      editor.handle(key);
    }
  }
}

}  // namespace catalog
