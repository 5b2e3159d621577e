// The machine's state as text, for headless tests and scripts: written at the
// end of a run when PCHOST_DUMP names a file, and at each <dump> of a key
// script. One item a line, UTF-8, hexadecimal in capitals:
//
//   end: exit N | end: keys exhausted | end: dump K | end: signal N
//   mode: 03 page: 0 cursor: ROW,COL shape: 0607 mode-control: 29
//   screen:
//   (25 rows of 80 characters: the code page 437 glyphs of the active page)
//   attributes:
//   (25 rows of 160 hexadecimal digits: the attribute bytes)
//   ica: (32 hexadecimal digits: 0040h:00F0h-00FFh)
//   keyboard: (a blank and 4 hexadecimal digits for each key word in the ring)
//   shift: (0040h:0017h, 2 hexadecimal digits)
//   tones: (a blank and FREQ/MS in decimal for each tone sounded)
//   int10: bios | hooked      int17: bios | hooked
//
// The cursor is the active page's, 0-based, as the BIOS keeps it. In a
// 40-column mode each row holds its 40 cells and then 40 blanks (attribute
// 00). A vector counts as hooked when it no longer holds the BIOS's own entry.
#pragma once
#include <string>
#include <string_view>

namespace pc {

class Pc;

// `end` is what follows "end: " ("exit 0", "keys exhausted", "dump 2").
std::string formatDump(Pc& pc, std::string_view end);

// Writes the text to the file, replacing it. On failure returns false and says
// why in `error`.
bool writeDumpFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace pc
