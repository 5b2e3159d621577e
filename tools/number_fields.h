// Hexadecimal and decimal fields of the tool's options and file formats.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/screen_canvas.h"

namespace sqz {

// One or two hexadecimal digits, optionally after "0x": "1F", "0x09", "7".
std::optional<uint8_t> parseHexByte(std::string_view text);
// "T,L,B,R": four decimal numbers.
std::optional<Window> parseWindow(std::string_view text);
// Two upper-case hexadecimal digits.
std::string hexByte(uint8_t value);
// "T,L,B,R", as parseWindow() reads it.
std::string windowText(const Window& w);

}  // namespace sqz
