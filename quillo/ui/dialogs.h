// The workbench's two boxes: a message that waits for Esc, and a one-line
// question that waits for one of a set of keys. Both are centred, framed with
// a double line in the message colour, top edge on the message row.
#pragma once
#include <string_view>

namespace quillo {

// Shows a blank, `text` and "   <Esc>" in a box with a row for each line
// (carriage returns end lines; the text is written unchanged, so a line end
// is CR LF) and as wide as the longest line plus one, at most 76 (longer text
// wraps inside). Reads keys until Esc. The screen under the box stays covered.
void MessageBox(std::string_view text);

// Shows a blank and `prompt` (with "  <Esc>" after it when Esc is the only
// allowed key), cut to 77 characters, in a one-row box. With no allowed keys
// it returns at once and the box stays. Otherwise it reads keys, upper-cases
// each and stops at the first one among `allowedKeys`, which goes to
// `answer`; the rows under the box are restored, with the console's state.
void AskKey(std::string_view prompt, std::string_view allowedKeys, char& answer);

}  // namespace quillo
