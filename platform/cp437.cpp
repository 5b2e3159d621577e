/*
 * Translates between code page 437, Unicode and UTF-8, and offers ASCII look-alikes. One glyph
 * table serves both directions, since the reverse map is built from it. The string functions go
 * character by character through the single-character ones: decodeUtf8 and fromUnicode on the way
 * in, the table and appendUtf8 on the way out. Codes below 20h do not survive a round trip by
 * design of fromUnicode: they go out as glyphs, while ASCII control characters come in unchanged.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace pc::cp437 {

namespace {

constexpr std::array<char32_t, 256> kGlyphs = {
#include "platform/cp437_table.inc"
};

// Built on the first call and kept for the life of the program. emplace does not overwrite, so a
// glyph listed twice would keep its lowest code.
const std::unordered_map<char32_t, uint8_t>& reverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, uint8_t> m;
    for (int c = 0; c < 256; ++c) m.emplace(kGlyphs[c], uint8_t(c));
    return m;
  }();
  return table;
}

// Stand-ins for 80h-FFh, in order.
constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"  // 80h-9Fh
    "aiounNao?--24!<>"                  // A0h-AFh
    "###|++++++|+++++"                  // B0h-BFh
    "++++-++++++++=++"                  // C0h-CFh
    "+++++++++++#####"                  // D0h-DFh
    "aBGpSstTFTOd8oen"                  // E0h-EFh
    "=+><()/~o..Vn2# ";                 // F0h-FFh
static_assert(kHighStandIns.size() == 128);

// Stand-ins for the glyphs of 01h-1Fh.
constexpr std::string_view kLowStandIns = " oo****o*o*mf!!*><|!PS-|^v><L-^v";
static_assert(kLowStandIns.size() == 32);

}  // namespace

char32_t toUnicode(uint8_t code) {
  return kGlyphs[code];
}

std::optional<uint8_t> fromUnicode(char32_t cp) {
  // Must come before the lookup, so that line feeds and other control characters in text keep
  // their value.
  if (cp < 0x80) return uint8_t(cp);
  const auto& m = reverseTable();
  auto it = m.find(cp);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

char asciiStandIn(uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return char(code);
  if (code == 0 || code == 0x7F) return ' ';
  if (code < 0x20) return kLowStandIns[code];
  return kHighStandIns[code - 0x80];
}

// U+00E9 becomes C3 A9: the top bits 3 go into C0h, the low six bits 29h into 80h. The range is
// not checked, so the caller passes a valid code point.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

std::string toUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: a signed char from 80h up would give a negative index.
  for (unsigned char c : text) appendUtf8(out, kGlyphs[c]);
  return out;
}

std::optional<Utf8Step> decodeUtf8(std::string_view in, bool* incomplete) {
  if (incomplete) *incomplete = false;
  if (in.empty()) return std::nullopt;
  auto b0 = static_cast<unsigned char>(in[0]);
  if (b0 < 0x80) return Utf8Step{b0, 1};
  size_t len;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // The bytes at hand are checked before the sequence is called incomplete, so a wrong second byte
  // is reported at once instead of after more input.
  size_t have = std::min(len, in.size());
  for (size_t i = 1; i < have; ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (have < len) {
    if (incomplete) *incomplete = true;
    return std::nullopt;
  }
  // Refuses overlong forms (C0 AF would decode to 2Fh, below the minimum of 80h), surrogates and
  // values past U+10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Utf8Step{cp, len};
}

std::string fromUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  while (!in.empty()) {
    if (auto step = decodeUtf8(in)) {
      auto code = fromUnicode(step->cp);
      out.push_back(code ? char(*code) : '?');
      in.remove_prefix(step->length);
    } else {
      // Only one byte is given up, so decoding can pick up again at the very next one. A sequence
      // cut off at the end of the text also lands here.
      out.push_back(in[0]);
      in.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace pc::cp437
