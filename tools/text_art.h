// A screen from plain text and an attribute map.
//
// The text gives the characters: one screen line per text line (CR LF or LF),
// up to 25 lines of up to 80 characters, in UTF-8 (characters of code page 437
// become their codes; bytes that are not UTF-8 stand for the code of their
// value); a tab moves to the next multiple of 8 columns.
//
// The attribute map gives the colours. It starts with a legend, one entry a
// line, "C=HH": the map character C stands for the attribute HH (two
// hexadecimal digits); "default=HH" sets the attribute of cells the map leaves
// out. Blank lines and lines starting with "#" followed by a blank (or alone)
// are comments. A line "---" ends the legend; each line after it is one screen
// line, one map character per cell. A blank, or a cell past the end of its
// map line, has the default attribute unless the legend gives the blank one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/screen_canvas.h"

namespace sqz {

// False, with a message naming the line, when the text or the map is malformed.
bool readTextArt(std::string_view text, std::optional<std::string_view> attributeMap,
                 uint8_t defaultAttribute, Canvas& canvas, std::string& error);

}  // namespace sqz
