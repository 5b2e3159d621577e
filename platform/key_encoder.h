// PC keystrokes as a terminal sends them: the bytes a child program reads for
// a BIOS key word (scan code in the high byte, character in the low byte).
// The console's terminal description (pc-console.ti) names every sequence
// made here; the two change together.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// Characters come as themselves (80h-FFh as the UTF-8 of their code page 437
// glyph), Enter as CR, Backspace as 7Fh, Alt with a letter as ESC and the
// letter. Cursor and function keys come as the sequences of the ansi terminal
// description where it has them (arrows, Home, Ins, Shift-Tab), so that
// programs still find them under TERM=ansi, and as xterm sends them
// otherwise, with xterm's modifier parameter. Returns nothing for a
// key that has no terminal encoding.
std::string encodeKey(uint16_t keyWord);

}  // namespace pc
