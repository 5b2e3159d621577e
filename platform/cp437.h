// Code page 437: its glyphs in Unicode and back, UTF-8 coding, and ASCII
// stand-ins for terminals without UTF-8.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::cp437 {

// The glyph the PC shows for a character code (00h as a figure space, which
// looks blank but tells 00h from 20h).
char32_t toUnicode(uint8_t code);
// The character code whose glyph is `cp`; ASCII maps to itself (control
// codes included), U+00A0 to FFh, and the figure space to 00h.
std::optional<uint8_t> fromUnicode(char32_t cp);
// An ASCII character that looks like the glyph: box lines become "+", "-" and
// "|", shades and blocks "#", accented letters their base letter.
char asciiStandIn(uint8_t code);

// UTF-8 encoding of one code point, appended to `out`.
void appendUtf8(std::string& out, char32_t cp);
// A code page 437 string as UTF-8 glyphs.
std::string toUtf8(std::string_view cp437Text);
// A UTF-8 string in code page 437: characters without a glyph there become
// "?", bytes that are not valid UTF-8 stand for the code of their value.
std::string fromUtf8(std::string_view utf8);

// Decodes the UTF-8 sequence at the front of `in`: the code point and its
// length, or nothing when the bytes are not (yet) a valid sequence. `complete`
// is false when the bytes so far are a valid but unfinished prefix.
struct Utf8Step {
  char32_t cp = 0;
  size_t length = 0;
};
std::optional<Utf8Step> decodeUtf8(std::string_view in, bool* incomplete = nullptr);

}  // namespace pc::cp437
