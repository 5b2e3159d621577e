/*
 * Turns code page 437 characters into UTF-8 through two 256-entry tables, and escapes UTF-8 text
 * for HTML or JSON byte by byte. The tables are filled together on first use and then only read,
 * so the views handed out stay valid for the life of the program. The Append functions extend the
 * caller's string and leave what it already holds.
 */
#include "quillo/web/html_text.h"

#include <array>

#include "platform/cp437.h"

namespace quillo::web {

namespace {

struct GlyphTables {
  std::array<std::string, 256> plain, escaped;
  GlyphTables() {
    for (int code = 0; code < 256; ++code) {
      std::string& glyph = plain[size_t(code)];
      // Byte 0 is a blank on the web; the PC's figure space would be one too,
      // but searching and copying text should find an ordinary blank.
      pc::cp437::appendUtf8(glyph, code == 0 ? U' ' : pc::cp437::toUnicode(uint8_t(code)));
      std::string& safe = escaped[size_t(code)];
      // Escapes the finished glyph, so both tables agree on it: 3Ch is "<" in one and "&lt;" in
      // the other.
      AppendEscaped(safe, glyph);
    }
  }
};

const GlyphTables& Tables() {
  static const GlyphTables tables;
  return tables;
}

}  // namespace

std::string_view GlyphUtf8(uint8_t code) {
  return Tables().plain[code];
}

std::string_view EscapedGlyph(uint8_t code) {
  return Tables().escaped[code];
}

std::string GlyphsToUtf8(std::string_view cp437) {
  std::string out;
  // Only a starting size: a box-drawing glyph takes three bytes in UTF-8.
  out.reserve(cp437.size());
  for (char c : cp437) out += GlyphUtf8(uint8_t(c));
  return out;
}

void AppendEscapedGlyphs(std::string& out, std::string_view cp437) {
  for (char c : cp437) out += EscapedGlyph(uint8_t(c));
}

// Working on single bytes is enough, as every byte of a multi-byte UTF-8 sequence is 80h or above.
// An apostrophe passes unchanged, so attribute values must stand in double quotes.
void AppendEscaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = uint8_t(utf8[i]);
    // U+2028 and U+2029 (E2 80 A8/A9) end a line in older script parsers.
    if (c == 0xE2 && i + 2 < utf8.size() && uint8_t(utf8[i + 1]) == 0x80 &&
        (uint8_t(utf8[i + 2]) == 0xA8 || uint8_t(utf8[i + 2]) == 0xA9)) {
      out += uint8_t(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  out += '"';
}

}  // namespace quillo::web
