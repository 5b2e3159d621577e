/*
 * Reads and clears the text screen through BIOS interrupt 0x10 and shows the title window. The
 * BIOS steps load a register set, pass it to video and pick their answer from the set it returns.
 */
#include "quillo/workbench/screen.h"

#include "platform/layout.h"
#include "platform/pc.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/command_line.h"

namespace quillo {

namespace {

pc::Regs video(pc::Regs r) {
  Machine().interrupt(0x10, r);
  return r;
}

uint8_t activePage() {
  pc::Regs r;
  // Function 0x0F answers with the active page in BH, which the cursor and attribute calls need as
  // input.
  r.ax = 0x0F00;
  return video(r).bh();
}

}  // namespace

uint8_t AttributeAtCursor() {
  pc::Regs r;
  r.ax = 0x0800;
  r.setBh(activePage());
  return video(r).ah();
}

void ClearRows(int first, int last, uint8_t attribute) {
  pc::Regs scroll;
  // Function 0x06 with a line count of 0 in AL blanks the whole rectangle instead of scrolling it.
  scroll.ax = 0x0600;
  scroll.setBh(attribute);
  // The BIOS counts rows from 0: rows 1 to 25 become 0 to 24.
  scroll.setCh(uint8_t(first - 1));
  scroll.setCl(0);
  scroll.setDh(uint8_t(last - 1));
  scroll.setDl(pc::layout::textColumns - 1);
  video(scroll);
}

void ClearWholeScreen(uint8_t attribute) {
  ClearRows(1, pc::layout::textRows, attribute);
  // Scrolling does not move the cursor, so it is sent to row 0, column 0 separately.
  pc::Regs cursor;
  cursor.ax = 0x0200;
  cursor.setBh(activePage());
  cursor.dx = 0x0000;
  video(cursor);
}

// --- The title window --------------------------------------------------------

namespace {

constexpr int kColumn = 20, kRow = 8, kWidth = 42, kHeight = 8;
constexpr int kDoubleLine = 2;

struct TitleLine {
  int column, row;
  std::string_view text;
};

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
