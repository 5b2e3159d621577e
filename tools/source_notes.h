// What "sqz make" says about its source on standard error: how ANSI art was
// read, and which lines of a source lie outside the image's window.
#pragma once
#include <string>

#include "tools/ansi_reader.h"
#include "tools/make_options.h"
#include "tools/screen_canvas.h"

namespace sqz {

// "ANSI art, UTF-8 (detected), mapped to code page 437", "ANSI art, code
// page 437 (--cp437)", with the SAUCE record's iCE colours and what they did.
std::string describeAnsiSource(const AnsiSource& source, const MakeOptions& options);

// The source lines holding characters other than blanks outside the window,
// as "line 1" or "lines 1, 20-25"; empty when there are none.
std::string linesOutsideWindow(const Canvas& canvas, const Window& window);

}  // namespace sqz
