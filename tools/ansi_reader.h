// ANSI art (.ANS): code page 437 bytes drawn on an 80 x 25 screen with the
// escape sequences ANSI art uses. The screen starts blank in attribute 07h with
// the cursor at the top left. Recognised: SGR colours (ESC[...m), cursor moves
// CUU/CUD/CUF/CUB (A/B/C/D), CUP (H and f), save and restore (ESC[s, ESC[u),
// erase display and line (J, K), each with at most 16 parameters; other
// sequences are skipped. CR goes to column 1, LF to column 1 of the next line;
// writing past column 80 wraps to the next line; nothing scrolls, and whatever
// lands below line 25 is lost. A Ctrl-Z ends the art, and a SAUCE record (with
// its comment block) at the end of the file is ignored. Every other byte is a
// character.
#pragma once
#include <cstdint>
#include <span>

#include "tools/screen_canvas.h"

namespace sqz {

// The bytes of the art proper: without a trailing SAUCE record and comment
// block, and cut at the first Ctrl-Z.
std::span<const uint8_t> withoutSauce(std::span<const uint8_t> file);

Canvas readAnsi(std::span<const uint8_t> file);

}  // namespace sqz
