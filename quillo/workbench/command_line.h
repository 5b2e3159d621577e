// The workbench's command line: quillo [fn] [options]. Each parameter is
// tested in upper case and taken in order, so a later option overrides an
// earlier one:
//   /M        mono flag on, colour list := mono set
//   /?...     usage text, then the program ends (parsing stops here)
//   /C...     up to 14 colours (see ApplyColourOption)
//   /H...     on-line help file (upper case); ".HLP" is appended when it has
//             no "."
//   /DR...    compile and run from DOS
//   /D...     compile from DOS
//   /W[=DIR]  compile from DOS (or take a help file as it is) and write it as
//             a web site into DIR
//   other /.. ignored
// A parameter that does not begin with "/" is the main file name, taken as
// written. A file name longer than a FileName holds is refused, not cut. So is one that does begin
// with "/" but names an existing file or directory: on the host, absolute paths begin with "/" as
// options do.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "quillo/ui/colours.h"

namespace quillo {

// --- The colour list --------------------------------------------------------
// The workbench's colour list as the command line builds it: the 14 roles of
// quillo/ui/colours.h, preset from the colour or the mono set, with single
// entries replaced by "/C" and the mono set forced by "/M". The start-up
// loads the result into the roles.

// Entry i is role i + 1.
using ColourList = std::array<uint8_t, kRoleCount>;

ColourList DefaultColours(bool mono);

// Applies the numbers of a "/C" option (the text after "/C"): up to 14
// numbers separated by ":" replace the entries in order. A field that is 0,
// empty, not a decimal number or above 255 keeps its entry; fields after the
// fourteenth are ignored.
void ApplyColourOption(ColourList& list, std::string_view numbers);

// Makes the list the colour roles; `monoForced` records "/M" for the
// routines that choose between colour and mono values.
void LoadColourList(const ColourList& list, bool monoForced);

// --- The usage text ---------------------------------------------------------
// The text that "/?" writes: a heading, a rule of 53 "-" and the lines that
// explain the command line.

inline constexpr std::string_view kProgramTitle = " The Quillo 4.1 ";

inline constexpr std::array<std::string_view, 17> kUsageLines = {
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

// The heading, the rule and the usage lines, each ending in CR LF.
std::string_view UsageText();

// Clears the screen in `attribute` and writes the usage text through DOS
// standard output from the top left corner.
void WriteUsage(uint8_t attribute);

// --- The parameters ---------------------------------------------------------

enum class FromDos : uint8_t { no, compile, compileAndRun, web };

inline constexpr std::string_view kDefaultHelpFile = "QUILLO.HLP";

struct StartupOptions {
  pc::FileName mainFile;  // as written; empty when none was given
  pc::FileName helpFile{kDefaultHelpFile};
  ColourList colours = DefaultColours(false);  // the caller presets the set for the display
  bool mono = false;
  FromDos fromDos = FromDos::no;
  pc::FileName webFolder;  // "/W=": the site's folder as written; empty for the default
  bool usage = false;      // "/?" was met
  // Why the workbench cannot start with this command line (a file name longer
  // than it holds would open another file); empty when it can.
  std::string refusal;
};

// Whether a name given on the command line names an existing file or
// directory (the start-up asks DOS).
using NameExists = std::function<bool(std::string_view)>;

// The parameters of a DOS command tail: blanks and tabs separate them.
std::vector<std::string> SplitParameters(std::string_view tail);

void ParseCommandLine(const std::vector<std::string>& parameters, StartupOptions& options,
                      const NameExists& exists);

}  // namespace quillo
