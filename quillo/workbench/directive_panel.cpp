/*
 * Shows help for the source line it is given in screen rows 22 to 24. A line starting with "!" is
 * looked up in a fixed table: a hit shows its description and example, a miss shows the list of
 * valid directives. Other lines, the empty one included, are handed to RenderSourceLine instead.
 * Nothing is kept between calls, so both help panels fill all three rows to cover what stood
 * there.
 */
#include "quillo/workbench/directive_panel.h"

#include <array>
#include <string>

#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/workbench/source_line.h"

namespace quillo {
namespace {

// Names are in upper case without the leading "!", so the entry "!" stands for "!!". The first
// entry that begins the word wins; a new name that begins another must come after it.
constexpr std::array<DirectiveHelp, 17> kDirectives{{
    {".", "   Comment, ignored at compile time", " "},
    {"!", "...=\"..text..\"   Define text memory and its text value",
     "                 eg. !!Name1=\" The Quillo \""},
    {"AUTOPAGE", "   Start new pages automatically. Overridden by !PAGE", "   eg. !Autopage"},
    {"BORDER", " #   Specify solid, single or double border (#=0,1,2).", "     eg. !Border 2"},
    {"CATEGORY", "=Name \"Title\" Display=A..F  Define new category/title/animation",
     "                            eg. !Category=Contents  \" CONTENTS \""},
    {"COLORS", " c1 c2 c3 c4 m1 m2 m3 m4.  Set colors: Border, Text, Highlight, Cursor",
     "                           for color and mono screens. 0=no change."},
    {"DEFINE", " ...   Define a name for use with !IF ... !ELSE ... !ENDIF",
     "       eg. !Define xyz"},
    {"DELAY", " #   Set delay time for animations in millisecs. #=1 to 60000",
     "     eg. !Delay 100     for a delay of 0.1 sec"},
    {"ELSE", "   Must follow an !IF statement.", " "},
    {"END.", "   Stop compilation here.",
     "   Return to the calling file if this is an !include file."},
    {"ENDIF", "   Terminates a conditional block starting with !IF ...", " "},
    {"IF", " ...   Conditional compilation of following statements, depending on",
     "       previous !define statements. eg. !IF xyz ... !ELSE ... !ENDIF"},
    {"INCLUDE", " FileName.   Include text from a disk file at this point.", " "},
    {"OVERLAY", "   Start an overlay page for animation effects.", "   eg. !Overlay"},
    {"PAGE", " #   Start a new page in current category. Cancels !AUTOPAGE",
     "     eg. !Page 2   Pages must be numbered sequentially."},
    {"WINDOW", " x1 y1 x2 y2   Set screen window position. x=1..80, y=1..25",
     "               eg. !Window 5 5 75 20"},
    {"REM", "   Comment, ignored at compile time", " "},
}};

constexpr std::string_view kUnrecognised = " Unrecognised command. Valid commands are:";
// These two rows repeat the 17 names of kDirectives by hand, so a directive added there must be
// added here as well.
constexpr std::string_view kValidFirst =
    "!.  !AUTOPAGE  !BORDER  !CATEGORY  !COLORS   !DEFINE   !DELAY  !ELSE   !END.";
constexpr std::string_view kValidSecond =
    "!!  !ENDIF     !IF      !INCLUDE   !OVERLAY  !PAGE     !REM    !WINDOW";

// Cuts and pads to the full screen width, so an empty text blanks the row.
void PanelRow(int row, std::string_view text) {
  PutText(Colour(Role::commandHelp), 1, row,
          PadRight(text.substr(0, kScreenColumns), kScreenColumns).view());
}

}  // namespace

const DirectiveHelp* FindDirectiveHelp(std::string_view line) {
  if (line.empty() || line[0] != '!') return nullptr;
  // Eight characters are enough for the longest names, AUTOPAGE and CATEGORY; a longer name in the
  // table would never match.
  const std::string word = UpperCase(line.substr(1, 8)).str();
  // Compares only as many characters as the name has: "!Page 2" finds PAGE, but "!Pag" is too
  // short and finds nothing.
  for (const DirectiveHelp& d : kDirectives)
    if (word.compare(0, d.name.size(), d.name) == 0) return &d;
  return nullptr;
}

void ShowDirectivePanel(std::string_view line) {
  if (line.empty() || line[0] != '!') {
    RenderSourceLine(line, 0);
    return;
  }
  if (const DirectiveHelp* d = FindDirectiveHelp(line)) {
    PanelRow(22, "");
    PanelRow(23, (" !" + std::string(d->name) + std::string(d->description)).substr(0, 78));
    // The indent equals the width of " !" plus the name, so the example starts under the
    // description: for DELAY 5 + 2 = 7 blanks, both starting in column 8.
    PanelRow(24, (std::string(d->name.size() + 2, ' ') + std::string(d->example)).substr(0, 78));
    return;
  }
  PanelRow(22, kUnrecognised);
  PanelRow(23, kValidFirst);
  PanelRow(24, kValidSecond);
}

}  // namespace quillo
