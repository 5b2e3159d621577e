// What "quillo /?" must write, line by line, without line ends: the tests of
// the usage screen and of the whole program compare against this one copy.
#pragma once
#include <string>
#include <vector>

namespace quillo::testing {

inline const std::vector<std::string> kExpectedUsageLines = {
    " The Quillo 4.1  - Optional command line parameters:",
    std::string(53, '-'),
    "quillo fn /? /m /h /c#:#:#:#:#:#:#:#:#:#:#:#:#:#",
    "",
    "fn    = File name to edit on entry",
    "/?    = Write this info and terminate",
    "/d    = Compile from DOS command line. \"fn\" must be specified.",
    "/dr   = Compile and run from DOS command line. Specify \"fn\".",
    "/w... = Compile \"fn\" (or take fn.HLP) and write it as a web site into",
    "        folder /w=dir (default: a folder named after the help file)",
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

}  // namespace quillo::testing
