// A screen written out: as ANSI art that readAnsi() reads back to the same
// screen, or as UTF-8 text with SGR colours for today's terminals.
#pragma once
#include <string>

#include "tools/screen_canvas.h"

namespace sqz {

struct AnsiArt {
  std::string bytes;  // the art, a Ctrl-Z and a SAUCE record
  // Cells holding CR, LF, Ctrl-Z or ESC, which ANSI art cannot carry as
  // characters: they are written as blanks.
  int replacedCells = 0;
};
// `brightBackgrounds` sets the SAUCE flag for non-blinking (iCE) colours.
AnsiArt writeAnsi(const Canvas& canvas, bool brightBackgrounds = false);

// Code page 437 glyphs in UTF-8, 16 colours; attribute bit 7 is blinking, or
// a bright background when `brightBackgrounds` (mode-control bit 5 clear).
// Every line ends with a reset and a line feed.
std::string renderForTerminal(const Canvas& canvas, bool brightBackgrounds);

}  // namespace sqz
