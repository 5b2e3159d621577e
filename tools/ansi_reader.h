// ANSI art (.ANS): code page 437 bytes drawn on an 80 x 25 screen with the
// escape sequences ANSI art uses. The screen starts blank in attribute 07h with
// the cursor at the top left. Recognised: SGR colours (ESC[...m), cursor moves
// CUU/CUD/CUF/CUB (A/B/C/D), CUP (H and f), save and restore (ESC[s, ESC[u),
// erase display and line (J, K), each with at most 16 parameters; other
// sequences are skipped. CR goes to column 1, LF to column 1 of the next line;
// writing past column 80 wraps to the next line; cursor moves stop at the
// edges; nothing scrolls, and whatever lands below line 25 is lost. A Ctrl-Z
// ends the art, and a SAUCE record (with its comment block) at the end of the
// file is not part of it. Every other byte is a character.
//
// The characters are code page 437 bytes or, in art from today's tools, UTF-8
// mapped to code page 437.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "tools/sauce_record.h"
#include "tools/screen_canvas.h"

namespace sqz {

// The bytes of the art proper: without a trailing SAUCE record and comment
// block, and cut at the first Ctrl-Z.
std::span<const uint8_t> withoutSauce(std::span<const uint8_t> file);

enum class ArtEncoding {
  // UTF-8 when the art holds a multi-byte UTF-8 sequence and no byte outside
  // one, unless a SAUCE record names a font (the code page fonts "IBM VGA"
  // and the like); otherwise code page 437.
  Detect,
  Cp437,
  Utf8,
};

struct AnsiSource {
  Canvas canvas;
  bool utf8 = false;  // the characters were read as UTF-8
  std::optional<SauceRecord> sauce;
  int unmappedCharacters = 0;  // UTF-8 characters code page 437 has no glyph for, drawn as "?"
  int strayBytes = 0;          // bytes in UTF-8 art that are no UTF-8: drawn as their own code
};

AnsiSource readAnsiSource(std::span<const uint8_t> file,
                          ArtEncoding encoding = ArtEncoding::Detect);
inline Canvas readAnsi(std::span<const uint8_t> file) {
  return readAnsiSource(file).canvas;
}

}  // namespace sqz
