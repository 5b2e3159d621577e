/*
 * Words the remarks made about a source: how its encoding was settled, which mode-control byte
 * follows from iCE colours, and which canvas lines hold text that the window leaves out. Both
 * functions only build strings and change nothing.
 */
#include "tools/source_notes.h"

#include <string_view>

#include "tools/number_fields.h"

namespace sqz {

namespace {

// A font name read from a file: printable ASCII, "?" for the rest.
std::string printable(std::string_view text) {
  std::string out;
  for (char ch : text) out += ch >= 0x20 && ch < 0x7F ? ch : '?';
  return out;
}

}  // namespace

std::string describeAnsiSource(const AnsiSource& source, const MakeOptions& options) {
  std::string why;
  // The order matters: a flag the user gave is named before detection, and the SAUCE font only
  // when neither applies.
  if (options.encoding == ArtEncoding::Utf8)
    why = " (--utf8)";
  else if (options.encoding == ArtEncoding::Cp437)
    why = " (--cp437)";
  else if (source.utf8)
    why = " (detected)";
  else if (source.sauce && !source.sauce->fontName.empty())
    why = " (SAUCE font " + printable(source.sauce->fontName) + ")";
  std::string text = "ANSI art, ";
  text += source.utf8 ? "UTF-8" + why + ", mapped to code page 437" : "code page 437" + why;
  if (source.sauce && source.sauce->iceColours)
    text += options.modeControlGiven
                ? ", iCE colours in the SAUCE record (mode-control " +
                      hexByte(options.settings.modeControl) + " as given)"
                : ", iCE colours: mode-control " + hexByte(kIceColoursModeControl);
  return text;
}

std::string linesOutsideWindow(const Canvas& canvas, const Window& window) {
  auto outside = [&](int row) {
    for (int column = 1; column <= kColumns; ++column) {
      bool inWindow = row >= window.top && row <= window.bottom && column >= window.left &&
                      column <= window.right;
      // Only characters count; a blank with a coloured background outside the window is not
      // reported.
      if (!inWindow && characterOf(canvas.at(row, column)) != ' ') return true;
    }
    return false;
  };
  std::string lines;
  int count = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (!outside(row)) continue;
    int last = row;
    while (last < kRows && outside(last + 1)) ++last;
    lines += (lines.empty() ? "" : ", ") + std::to_string(row);
    if (last > row) lines += "-" + std::to_string(last);
    count += last - row + 1;
    row = last;
  }
  if (count == 0) return "";
  return (count == 1 ? "line " : "lines ") + lines;
}

}  // namespace sqz
