// The text that "/?" writes: a heading, a rule of 53 "-" and the lines that
// explain the command line.
#pragma once
#include <array>
#include <string_view>

namespace quillo {

inline constexpr std::string_view kProgramTitle = " The Quillo 4.1 ";

inline constexpr std::array<std::string_view, 15> kUsageLines = {
    "quillo fn /? /m /h /c#:#:#:#:#:#:#:#:#:#:#:#:#:#",
    "",
    "fn    = File name to edit on entry",
    "/?    = Write this info and terminate",
    "/d    = Compile from DOS command line. \"fn\" must be specified.",
    "/dr   = Compile and run from DOS command line. Specify \"fn\".",
    "/m    = Use the mono set of colors, even if a color card is found",
    "/h... = Default name of on-line Help file. eg. /h\\quillo\\quillo.hlp",
    "/c... = Specify up to 14 colors for:",
    "        1..5 = Editor: text, header, block, highlight, border",
    "        6..8 = Messages, Compile window, Status line",
    "        9,10 = Top line highlight, Command help window",
    "      11..14 = Filename window: border, heading, text, cursor",
    "      See color table in F1-Help for color values. 0=use default.",
    "      eg. to change just the editor border to red: /c0:0:0:0:4",
};

// The heading, the rule and the usage lines, each ending in CR LF.
std::string_view usageText();

// Clears the screen in `attribute` and writes the usage text through DOS
// standard output from the top left corner.
void writeUsage(uint8_t attribute);

}  // namespace quillo
