/*
 * Draws a framed box and writes a fixed table of text lines into it; nothing here reads a key.
 */
#include "quillo/workbench/title_window.h"

#include "quillo/ui/colours.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/usage.h"

namespace quillo {

namespace {

constexpr int kColumn = 20, kRow = 8, kWidth = 42, kHeight = 8;
constexpr int kDoubleLine = 2;

struct TitleLine {
  int column, row;
  std::string_view text;
};

// Positions count from the window's corner, not the screen's: row 7 falls inside the 8-row box.
constexpr TitleLine kLines[] = {
    {13, 2, kProgramTitle},
    {1, 3, " Creating interactive hypertext documents"},
    {1, 4, "             and help files       "},
    {14, 7, "Any key to start.."},
};

}  // namespace

void ShowTitleWindow() {
  FramedWindow("", true, kDoubleLine, Colour(Role::messages), kColumn, kRow, kWidth, kHeight);
  for (const TitleLine& line : kLines) {
    GotoXY(line.column, line.row);
    Write(line.text);
  }
}

}  // namespace quillo
