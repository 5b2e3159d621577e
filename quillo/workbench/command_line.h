// The workbench's command line: quillo [fn] [options]. Each parameter is
// tested in upper case and taken in order, so a later option overrides an
// earlier one:
//   /M        mono flag on, colour list := mono set
//   /?...     usage text, then the program ends (parsing stops here)
//   /C...     up to 14 colours (see applyColourOption)
//   /H...     on-line help file (upper case); ".HLP" is appended when it has
//             no "."
//   /DR...    compile and run from DOS
//   /D...     compile from DOS
//   other /.. ignored
// A parameter that does not begin with "/" is the main file name, taken as
// written. A file name longer than a FileName holds is refused, not cut. So is one that does begin
// with "/" but names an existing file or directory: on the host, absolute paths begin with "/" as
// options do.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "quillo/workbench/colour_list.h"

namespace quillo {

enum class FromDos : uint8_t { no, compile, compileAndRun };

inline constexpr std::string_view kDefaultHelpFile = "QUILLO.HLP";

struct StartupOptions {
  pc::FileName mainFile;  // as written; empty when none was given
  pc::FileName helpFile{kDefaultHelpFile};
  ColourList colours = defaultColours(false);  // the caller presets the set for the display
  bool mono = false;
  FromDos fromDos = FromDos::no;
  bool usage = false;  // "/?" was met
  // Why the workbench cannot start with this command line (a file name longer
  // than it holds would open another file); empty when it can.
  std::string refusal;
};

// Whether a name given on the command line names an existing file or
// directory (the start-up asks DOS).
using NameExists = std::function<bool(std::string_view)>;

// The parameters of a DOS command tail: blanks and tabs separate them.
std::vector<std::string> splitParameters(std::string_view tail);

void parseCommandLine(const std::vector<std::string>& parameters, StartupOptions& options,
                      const NameExists& exists);

}  // namespace quillo
