// A one-line input field that scrolls sideways to keep the cursor in view.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

// The state a caller keeps between calls: the first character shown and the
// cursor, both 0-based positions in the text.
struct FieldPosition {
  size_t scroll = 0;
  size_t cursor = 0;
};

// Edits `text` (at most `maxLength` characters) in a field `width` columns wide
// at the cursor's place on the screen, drawn in `editColour` after every key and
// in `doneColour` at the end. `endKeys`: scan codes of extended keys that end
// input, optionally followed by a 0 byte and ordinary characters that end it
// too; a lone 0 byte only draws the field. With `firstKeyReplaces` a first
// printable key replaces the text. Returns 0 for Enter, -1 for Esc, or the
// 1-based position of the end key in `endKeys`.
int InputField(std::string& text, std::string_view endKeys, bool firstKeyReplaces, int width,
               size_t maxLength, uint8_t editColour, uint8_t doneColour, FieldPosition& position);

}  // namespace quillo
