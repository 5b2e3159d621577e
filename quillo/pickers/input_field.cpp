/*
 * Edits one line of text on the screen. InputField loops over drawing, reading a key and changing
 * the text or cursor, while Field keeps the drawing and the typing rules. Both work directly on
 * the caller's text and FieldPosition, so changes made before Esc remain, and a caller that wants
 * the old text back must pass a copy. Key branches leave the scroll alone, because the next draw
 * corrects it.
 */
#include "quillo/pickers/input_field.h"

#include <algorithm>

#include "quillo/ui/keyboard.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"

namespace quillo {
namespace {

constexpr uint16_t kCtrlA = 0x01, kCtrlF = 0x06;

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Skips separators to the left, then the word itself: in "C:\SUB\FILE.HLS" position 15 leads to
// 12, then to 7. Stops at 0.
size_t PreviousWordStart(const std::string& s, size_t at) {
  while (at > 0 && !IsWordChar(s[at - 1])) --at;
  while (at > 0 && IsWordChar(s[at - 1])) --at;
  return at;
}

// Leaves the current word, then the separators after it: in "C:\SUB\FILE.HLS" 7 leads to 12.
// Without a further word it returns the text's length.
size_t NextWordStart(const std::string& s, size_t at) {
  while (at < s.size() && IsWordChar(s[at])) ++at;
  while (at < s.size() && !IsWordChar(s[at])) ++at;
  return at;
}

// The 1-based place of a key among the end keys: extended keys by scan code
// before the 0 byte, ordinary characters after it.
int EndKeyPosition(std::string_view endKeys, uint16_t code) {
  const size_t zero = endKeys.find('\0');
  const std::string_view extended = endKeys.substr(0, zero);
  const uint8_t ch = uint8_t(code), scan = uint8_t(code >> 8);
  if (ch == 0) {
    size_t at = extended.find(char(scan));
    return at == std::string_view::npos ? 0 : int(at + 1);
  }
  // The search covers the whole string, so the 0 byte counts too: with one scan code, the 0 byte
  // and "x", the key x gives 3.
  if (zero == std::string_view::npos) return 0;
  size_t at = endKeys.find(char(ch), zero + 1);
  return at == std::string_view::npos ? 0 : int(at + 1);
}

class Field {
 public:
  Field(std::string& text, int width, size_t maxLength, FieldPosition& position)
      : text_(text),
        width_(std::max(width, 1)),
        max_(maxLength),
        pos_(position),
        place_(CursorOnScreen()) {}

  void draw(uint8_t colour) {
    // The cursor is clamped first because the scroll is derived from it, and a kept position may
    // come from a longer text. In a field 34 wide, cursor 40 gives scroll 7 and stands in the last
    // column.
    pos_.cursor = std::min(pos_.cursor, std::min(text_.size(), max_));
    if (pos_.cursor < pos_.scroll) pos_.scroll = pos_.cursor;
    if (pos_.cursor >= pos_.scroll + size_t(width_)) pos_.scroll = pos_.cursor - width_ + 1;
    std::string shown = pos_.scroll < text_.size() ? text_.substr(pos_.scroll, width_) : "";
    // The blanks wipe what a longer text left on the screen.
    shown.resize(width_, ' ');
    PutText(colour, place_.column, place_.row, shown);
    SetCursorOnScreen({place_.column + int(pos_.cursor - pos_.scroll), place_.row});
  }

  void type(char c, bool insert) {
    size_t& at = pos_.cursor;
    if (insert) {
      // The insertion relies on the cursor being within the text, which the draw before each key
      // ensures.
      if (text_.size() < max_) {
        text_.insert(at, 1, c);
        ++at;
      } else if (at + 1 >= max_ && max_ > 0) {
        text_[max_ - 1] = c;  // the last place takes the key in either mode
        at = max_;
      } else {
        Beep();
      }
      return;
    }
    if (at < text_.size()) {
      text_[at++] = c;
    } else if (text_.size() < max_) {
      text_ += c;
      at = text_.size();
    } else {
      Beep();
    }
  }

  std::string& text() { return text_; }
  size_t& cursor() { return pos_.cursor; }

 private:
  std::string& text_;
  int width_;
  size_t max_;
  FieldPosition& pos_;
  // Read once at construction; draw moves the screen cursor, so a later reading would shift the
  // field.
  ScreenPlace place_;
};

}  // namespace

int InputField(std::string& text, std::string_view endKeys, bool firstKeyReplaces, int width,
               size_t maxLength, uint8_t editColour, uint8_t doneColour, FieldPosition& position) {
  if (text.size() > maxLength) text.resize(maxLength);
  // Copied after the cut to maxLength, so Ctrl-U brings back a text that fits.
  const std::string original = text;
  Field field(text, width, maxLength, position);
  if (endKeys.size() == 1 && endKeys[0] == '\0') {
    field.draw(editColour);
    return 0;
  }
  bool insert = true, first = true;
  int result = 0;
  for (;;) {
    field.draw(editColour);
    const uint16_t code = ReadKeyCode();
    size_t& at = field.cursor();
    std::string& s = field.text();
    const uint8_t ch = uint8_t(code);
    if (code == key::enter) break;
    if (code == key::esc) {
      result = -1;
      break;
    }
    // Tested before the printable keys, so an ordinary character that ends input is not typed into
    // the text. Enter and Esc are taken earlier and cannot serve as end keys.
    if (int end = EndKeyPosition(endKeys, code); end > 0) {
      result = end;
      break;
    }
    if (ch >= 32) {
      if (first && firstKeyReplaces) {
        s.assign(1, char(ch));
        at = 1;
      } else {
        field.type(char(ch), insert);
      }
    } else if (code == key::ins) {
      insert = !insert;
    } else if (code == key::left) {
      if (at > 0) --at;
    } else if (code == key::right) {
      if (at < s.size()) ++at;
    } else if (code == key::home) {
      at = 0;
    } else if (code == key::end) {
      at = s.size();
    } else if (code == kCtrlA || code == key::ctrlLeft) {
      at = PreviousWordStart(s, at);
    } else if (code == kCtrlF || code == key::ctrlRight) {
      at = NextWordStart(s, at);
    } else if (code == key::backspace) {
      if (at > 0) s.erase(--at, 1);
    } else if (code == key::del) {
      if (at < s.size()) s.erase(at, 1);
    } else if (code == key::ctrlT) {
      // Deletes a whole word, or a single other character, with the blanks after it: "FILE.HLS" at
      // 0 becomes ".HLS", then "HLS".
      size_t end = at;
      if (end < s.size() && IsWordChar(s[end]))
        while (end < s.size() && IsWordChar(s[end])) ++end;
      else if (end < s.size())
        ++end;
      while (end < s.size() && s[end] == ' ') ++end;
      s.erase(at, end - at);
    } else if (code == key::ctrlU) {
      s = original;
      at = std::min(at, s.size());
    } else if (code == key::ctrlY) {
      s.clear();
      at = 0;
    }
    // Any key that does not end input counts as the first, so moving the cursor beforehand keeps
    // the text from being replaced.
    first = false;
  }
  field.draw(doneColour);
  return result;
}

}  // namespace quillo
