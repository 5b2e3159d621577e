/*
 * Builds the text of a box, sizes the box to fit and reads keys until an accepted one arrives.
 * OpenBox makes the box's interior the current text window, so the Write that follows lands inside
 * the frame. MessageBox leaves its box and window in place, while AskKey saves the console first
 * and puts it back after an accepted key.
 */
#include "quillo/ui/dialogs.h"

#include <algorithm>

#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/text_window.h"

namespace quillo {

namespace {

constexpr int kDoubleLine = 2;
constexpr size_t kMessageBoxWidth = 76;
constexpr size_t kQuestionText = 77;
constexpr std::string_view kEscOnly = "\x1B";

// A box of `width` interior columns and `rows` rows, centred, at the message row.
void OpenBox(int width, int rows) {
  FramedWindow("", true, kDoubleLine, Dialogs().messageColour, (kScreenColumns - width) / 2,
               Dialogs().messageRow, width, rows);
}

}  // namespace

void MessageBox(std::string_view text) {
  String shown(" ");
  shown.append(text);
  shown.append("   <Esc>");

  size_t longest = 0, current = 0;
  int rows = 1;
  for (char c : shown) {
    if (c == '\r') {
      ++rows;
      current = 0;
    } else if (c != '\n') {
      longest = std::max(longest, ++current);
    }
  }
  // The spare column keeps Write from wrapping after the longest line: "Done" gives 13 characters,
  // so the box is 14 wide and its frame starts at column 33.
  OpenBox(int(std::min(longest + 1, kMessageBoxWidth)), rows);
  Write(shown);
  while (ReadKeyCode() != key::esc) {
  }
}

void AskKey(std::string_view prompt, std::string_view allowedKeys, char& answer) {
  String text(" ");
  text.append(prompt);
  if (allowedKeys == kEscOnly) text.append("  <Esc>");
  text.truncate(kQuestionText);

  int row = Dialogs().messageRow;
  SavedScreen saved;
  // Three rows cover the top edge, the text and the bottom edge. This must precede OpenBox, which
  // changes window, attribute and cursor.
  SaveRows(saved, row, row + 2);
  OpenBox(int(text.size()) + 1, 1);
  Write(text);
  if (allowedKeys.empty()) return;

  for (;;) {
    uint16_t code = ReadKeyCode();
    if ((code & 0xFF) == 0) continue;  // an extended key has no character to match
    // Only the typed key is upper-cased, so letters in allowedKeys must be capitals.
    char c = UpperCaseChar(char(code));
    if (allowedKeys.find(c) != std::string_view::npos) {
      answer = c;
      break;
    }
  }
  RestoreRows(saved, row, row + 2);
}

}  // namespace quillo
