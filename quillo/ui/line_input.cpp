/*
 * Runs a small line editor: each pass of the loop clamps the cursor, redraws the field, reads one
 * key and applies it to a Field. Enter, Esc, Ctrl-Q and printable characters are handled in the
 * loop itself, the other editing keys through the kKeys table. Key actions may leave the column
 * too far right, since the next pass clamps it before it is used again. IntegerInput repeats the
 * editor until the text parses.
 */
#include "quillo/ui/line_input.h"

#include <array>
#include <optional>
#include <string>

#include "quillo/ui/keyboard.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"

namespace quillo {

namespace {

constexpr size_t kWordJump = 10;

// The text being edited and the cursor column in the field (from 1).
struct Field {
  String text;
  // Kept at full length even when the field shows it cut, so Esc hands back the caller's text
  // unshortened.
  String entry;  // the value on entry, for Esc, Ctrl-U and Ctrl-Q L
  size_t max = 0;
  size_t column = 1;

  // Keeps the column in 1..length+1 and not past the maximum.
  void clampColumn() {
    // In a full field the cursor rests on the last character: with max 8 and 8 characters the
    // limit is 8, not 9. A maximum of 0 still gives column 1.
    size_t last = std::min(text.size() + 1, std::max<size_t>(max, 1));
    column = std::clamp<size_t>(column, 1, last);
  }
  void toEnd() {
    column = text.size() + 1;
    clampColumn();
  }
  void restore() {
    text = entry.substr(0, max);
    toEnd();
  }
  // The clamped column is at most length + 1, so the index never passes the end of the text.
  void eraseAtCursor(size_t count) { text.erase(column - 1, count); }
};

using Action = void (*)(Field&);

struct KeyAction {
  uint16_t code;
  Action action;
};

// The keys of the field, other than characters, Enter, Esc and Ctrl-Q.
constexpr std::array<KeyAction, 12> kKeys{{
    {key::backspace,
     [](Field& f) {
       if (f.column > 1) {
         --f.column;
         f.eraseAtCursor(1);
       }
     }},
    {key::ctrlG, [](Field& f) { f.eraseAtCursor(1); }},
    {key::del, [](Field& f) { f.eraseAtCursor(1); }},
    {key::ctrlT, [](Field& f) { f.eraseAtCursor(kWordJump); }},
    {key::ctrlY,
     [](Field& f) {
       f.text.clear();
       f.column = 1;
     }},
    {key::ctrlU, [](Field& f) { f.restore(); }},
    {key::left, [](Field& f) { f.column = f.column > 1 ? f.column - 1 : 1; }},
    {key::right, [](Field& f) { ++f.column; }},
    {key::home, [](Field& f) { f.column = 1; }},
    {key::end, [](Field& f) { f.toEnd(); }},
    {key::ctrlLeft, [](Field& f) { f.column = f.column > kWordJump ? f.column - kWordJump : 1; }},
    {key::ctrlRight, [](Field& f) { f.column += kWordJump; }},
}};

// Ctrl-Q followed by this key (a letter in either case, or Ctrl with it).
void SecondKeyOfCtrlQ(Field& f, uint16_t code) {
  // An extended key has 0 in its low byte and so matches neither letter.
  char c = pc::upperAscii(char(code & 0xFF));
  if (c == 'Y' || code == key::ctrlY) f.eraseAtCursor(String::npos);
  if (c == 'L' || code == key::ctrlL) f.restore();
}

bool IsPrintable(uint16_t code) {
  // Extended keys carry their scan code in the high byte, which puts them above FFh.
  return code >= 0x20 && code <= 0xFF && code != 0x7F;
}

void Show(const Field& f, ScreenPlace at) {
  // Padding to the full field width wipes characters left on the screen by a deletion.
  PutText(TextAttr(), at.column, at.row, PadRight(f.text, f.max));
  SetCursorOnScreen({at.column + int(f.column) - 1, at.row});
}

}  // namespace

bool LineInput(String& text, size_t maxLength) {
  Field f;
  f.max = std::min(maxLength, String::capacity());
  f.entry = text;
  f.text = text.substr(0, f.max);
  f.toEnd();
  ScreenPlace at = CursorOnScreen();
  bool firstKey = true;
  bool afterCtrlQ = false;

  for (;;) {
    f.clampColumn();
    Show(f, at);

    uint16_t code = ReadKeyCode();
    // Any first key uses up the replacement, not just a character: after Left or End, typing
    // inserts into the old text.
    bool replace = firstKey;
    firstKey = false;
    if (afterCtrlQ) {
      // The key after Ctrl-Q is always consumed here, even Enter or Esc, and does nothing unless
      // it is Y or L.
      afterCtrlQ = false;
      SecondKeyOfCtrlQ(f, code);
      continue;
    }
    if (code == key::enter) {
      text = f.text;
      return true;
    }
    if (code == key::esc) {
      f.restore();
      // Redrawn because the loop ends here and the screen would otherwise keep the abandoned edit.
      Show(f, at);
      text = f.entry;
      return false;
    }
    if (code == key::ctrlQ) {
      afterCtrlQ = true;
      continue;
    }
    if (IsPrintable(code)) {
      // Without this, the replacement by the first key would put a character into a field that has
      // no room.
      if (f.max == 0) continue;
      if (replace) {
        f.text.assign(std::string(1, char(code)));
        f.column = 2;
      } else if (f.text.size() < f.max) {
        f.text.insert(f.column - 1, char(code));
        ++f.column;
      }
      continue;
    }
    for (const KeyAction& k : kKeys)
      if (k.code == code) k.action(f);
  }
}

void IntegerInput(int& number, size_t maxLength) {
  ScreenPlace at = CursorOnScreen();
  for (;;) {
    // LineInput leaves the cursor inside the field, so each retry has to return to where the field
    // starts.
    SetCursorOnScreen(at);
    String text(std::to_string(number));
    LineInput(text, maxLength);
    if (std::optional<int> value = ParseInteger(text)) {
      number = *value;
      return;
    }
  }
}

}  // namespace quillo
