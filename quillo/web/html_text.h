// Text for HTML and JSON: code page 437 characters as their Unicode glyphs
// (00h as a blank, the control codes as the PC shows them, 7Fh as the house),
// escaped so that no byte can become markup.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillo::web {

// The UTF-8 of the glyph of a code page 437 character, unescaped.
std::string_view GlyphUtf8(uint8_t code);
// The glyph escaped for HTML text and attribute values: "&" "<" ">" and '"'
// become "&amp;" "&lt;" "&gt;" "&quot;".
std::string_view EscapedGlyph(uint8_t code);

// Code page 437 text as UTF-8 glyphs.
std::string GlyphsToUtf8(std::string_view cp437);
// Code page 437 text as escaped UTF-8 glyphs, appended to `out`.
void AppendEscapedGlyphs(std::string& out, std::string_view cp437);
// UTF-8 text (a file name, a name of our own) escaped for HTML, appended.
void AppendEscaped(std::string& out, std::string_view utf8);

// UTF-8 text as a JSON string with its quotes, appended: '"', "\" and the
// control characters escaped, and "<", ">", "&", U+2028 and U+2029 too, so
// that the string is safe inside a script.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace quillo::web
