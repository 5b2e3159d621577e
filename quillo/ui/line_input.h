// One-line text input at the cursor, and number input built on it.
#pragma once
#include <algorithm>
#include <cstddef>

#include "quillo/strings.h"

namespace quillo {

// Edits `text` at the cursor's position, shown in the text attribute padded
// with blanks to `maxLength` and redrawn after each key; a text longer than
// that is cut to it. The cursor starts after the last character and stays in
// columns 1..length+1 of the field, never past `maxLength`.
//
//   printable            the first key typed replaces the whole text; later
//                        ones are inserted at the cursor while there is room
//   Backspace            deletes the character before the cursor
//   Ctrl-G, Del          deletes the character at the cursor
//   Ctrl-T               deletes up to 10 characters from the cursor
//   Ctrl-Y               clears the text
//   Ctrl-Q Y, Ctrl-Q Ctrl-Y   deletes from the cursor to the end
//   Ctrl-Q L, Ctrl-Q Ctrl-L, Ctrl-U   gives back the text it had on entry
//   Left, Right, Home, End    move the cursor
//   Ctrl-Left, Ctrl-Right     move it 10 columns (Ctrl-Left to column 1
//                             from the first 10)
//   Enter                accepts: returns true
//   Esc                  gives back the text it had on entry: returns false
//
// The cursor is left in the field.
bool LineInput(String& text, size_t maxLength);

template <size_t N>
bool LineInput(pc::BoundedString<N>& text, size_t maxLength) {
  String edited(text.view());
  bool accepted = LineInput(edited, std::min(maxLength, N));
  text = pc::BoundedString<N>(edited.view());
  return accepted;
}

// Edits `number` as text with LineInput at the cursor, again and again from
// its current value until the text is an integer. Esc keeps the number.
void IntegerInput(int& number, size_t maxLength);

}  // namespace quillo
