/*
 * Checks the workbench's help below the editor: the directive panel, the sample of the source line
 * and the status row with clock and lock keys. A text line is classified first; a directive gets
 * its explanation, and other text is drawn as a reader would see it. The status callback ties
 * these together: it is called at each keyboard poll, refreshes when a timer tick or enough polls
 * have passed, and takes the panel's line from the cursor row of the screen. The tests share the
 * global shell and editor state, so each builds its own machine and sets the counters it relies
 * on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "quillo/editor/editor.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/directive_panel.h"
#include "quillo/workbench/shell_state.h"
#include "quillo/workbench/source_line.h"
#include "quillo/workbench/status_row.h"
#include "tests/quillo/ui_test_machine.h"

namespace quillo {
namespace {

using testing::UiMachine;

// The destructor's body runs before the base class is destroyed, so Quillo is left while its PC
// still exists. In the same way the colours are loaded only once the base has built the machine.
struct PanelMachine : UiMachine {
  PanelMachine() { LoadColourRoles(false); }
  ~PanelMachine() { testing::LeaveQuillo(); }
};

struct PanelCase {
  const char* line;
  const char* row23;
  const char* row24;
};

TEST(WorkbenchDirectivePanel, ExplainsTheDirectiveOnTheLine) {
  // Small and capital letters are equal, and "!pages" is still taken as !PAGE. A directive that is
  // not known gets the list of valid ones.
  const PanelCase cases[] = {
      {"!Page 2", " !PAGE #   Start a new page in current category. Cancels !AUTOPAGE",
       "           eg. !Page 2   Pages must be numbered sequentially."},
      {"!pages", " !PAGE #   Start a new page in current category. Cancels !AUTOPAGE",
       "           eg. !Page 2   Pages must be numbered sequentially."},
      {"!!Name1=\"x\"", " !!...=\"..text..\"   Define text memory and its text value",
       "                    eg. !!Name1=\" The Quillo \""},
      {"!. note", " !.   Comment, ignored at compile time", "    "},
      {"!frobnicate",
       "!.  !AUTOPAGE  !BORDER  !CATEGORY  !COLORS   !DEFINE   !DELAY  !ELSE   !END.",
       "!!  !ENDIF     !IF      !INCLUDE   !OVERLAY  !PAGE     !REM    !WINDOW"},
  };
  PanelMachine m;
  for (const PanelCase& c : cases) {
    ShowDirectivePanel(c.line);
    // One machine serves all the cases, so padding to 80 columns also proves that a longer earlier
    // text was wiped from the row.
    EXPECT_EQ(m.text(23), PadRight(c.row23, 80).str()) << c.line;
    EXPECT_EQ(m.text(24), PadRight(c.row24, 80).str()) << c.line;
    EXPECT_EQ(m.attr(80, 22), Colour(Role::commandHelp));
  }
  // Row 22 still shows the last case, so the unknown directive has to stay at the end of the
  // table.
  EXPECT_EQ(m.text(22), PadRight(" Unrecognised command. Valid commands are:", 80).str());
}

TEST(WorkbenchSourceLine, ShowsLinkTextInTheHighlightAndDropsColourDirectives) {
  PanelMachine m;
  ShowDirectivePanel("See ~(PLANETS[2])the planets~ and ~C(14)this");
  EXPECT_EQ(m.text(22, 1, 20), " In-text directives:");
  EXPECT_EQ(m.text(24, 1, 12), " ....+....1.");
  // Column 2 on: the text without the link target and the colour code.
  EXPECT_EQ(m.text(23), PadRight(" See the planets and this", 80).str());
  // The text starts in column 2: "See " fills columns 2 to 5, "the planets" 6 to 16, and the
  // normal colour returns at 17. Past the end of the text the row has the panel's colour.
  EXPECT_EQ(m.attr(2, 23), Colour(Role::editorText));
  EXPECT_EQ(m.attr(6, 23), Colour(Role::editorHighlight));
  EXPECT_EQ(m.attr(16, 23), Colour(Role::editorHighlight));
  EXPECT_EQ(m.attr(17, 23), Colour(Role::editorText));
  EXPECT_EQ(m.attr(40, 23), Colour(Role::commandHelp));
}

TEST(WorkbenchSourceLine, AnOpenLinkFillsTheRowInTheHighlight) {
  PanelMachine m;
  // The second "~" is missing, so the link never closes and its highlight runs on to column 80.
  RenderSourceLine("a ~(X)open", 5);
  EXPECT_EQ(m.text(5, 2, 8), "a open ");
  EXPECT_EQ(m.attr(80, 5), Colour(Role::editorHighlight));
  RenderSourceLine("plain", 6);
  EXPECT_EQ(m.attr(80, 6), Colour(Role::editorHeader));
}

TEST(WorkbenchSourceLine, DirectiveLinesAndFullScreenMode) {
  PanelMachine m;
  m.fill('.');
  RenderSourceLine("!PAGE 3", 7);
  // The dots left over show what is written: columns 2 to 78, with 1, 79 and 80 untouched.
  EXPECT_EQ(m.text(7), "." + PadRight("!PAGE 3", 77).str() + "..");
  EXPECT_EQ(m.attr(2, 7), Colour(Role::editorHeader));
  RenderSourceLine("!PAGE 3", 0);  // nothing on the panel for a directive
  EXPECT_EQ(m.text(23), std::string(80, '.'));
  // Without the frame, row 0, which stands for the panel, draws nothing, and a line on a row of
  // its own starts in column 1 instead of 2.
  Shell().framed = false;
  RenderSourceLine("text", 0);
  EXPECT_EQ(m.text(23), std::string(80, '.'));
  RenderSourceLine("text", 8);
  EXPECT_EQ(m.text(8, 1, 5), "text ");
}

TEST(WorkbenchCurrentLine, TakesTheLineHoldingTheCursor) {
  uint8_t text[] = "first\r\nsecond line\r\nlast";
  EditorControl e;
  e.text = text;
  // The closing zero of the literal is not part of the text.
  e.textLength = uint16_t(sizeof text - 1);
  // Offset 5 is the CR after "first" and still belongs to that line; the LF is at 6 and the next
  // line starts at 7. Offset 24 is the end of the text, just behind "last", and gives the last
  // line.
  const struct {
    uint16_t offset;
    const char* line;
  } cases[] = {{0, "first"},        {5, "first"}, {7, "second line"},
               {12, "second line"}, {22, "last"}, {24, "last"}};
  for (const auto& c : cases) {
    e.cursorOffset = c.offset;
    EXPECT_EQ(CurrentLine(e), c.line) << c.offset;
  }
}

TEST(WorkbenchCurrentLine, LfLinesAreLinesToo) {
  uint8_t text[] = "first\nsecond\r\nthird\nlast";
  EditorControl e;
  e.text = text;
  e.textLength = uint16_t(sizeof text - 1);
  const struct {
    uint16_t offset;
    const char* line;
  } cases[] = {{0, "first"}, {5, "first"}, {6, "second"}, {14, "third"}, {20, "last"}};
  for (const auto& c : cases) {
    e.cursorOffset = c.offset;
    EXPECT_EQ(CurrentLine(e), c.line) << c.offset;
  }
  uint32_t next = 0;
  EXPECT_EQ(TextLineAt(e, 6, next), "second");
  EXPECT_EQ(next, 14u);
  EXPECT_EQ(TextLineAt(e, 20, next), "last");
  // The text has 24 bytes and its last line no break, so the next offset is 25, one past the
  // length.
  EXPECT_EQ(next, 25u);
}

// The timer tick count the BIOS keeps at 0040h:006Ch.
uint32_t Ticks(const UiMachine& m) {
  // The count is 32 bits wide, with its low word at 6Ch and its high word at 6Eh.
  return m.pc.memory().word(0x40, 0x6C) | uint32_t(m.pc.memory().word(0x40, 0x6E)) << 16;
}

// Lets `ms` milliseconds of the PC's clock pass, as seen by the next poll.
void Pass(UiMachine& m, uint32_t ms) {
  // The delay moves the clock on, and the second call brings the tick count in memory up to it.
  m.pc.delay(ms);
  m.pc.bios().updateTicks();
}

TEST(WorkbenchStatusRow, AStillClockRefreshesEveryIntervalButLockKeysAtOnce) {
  PanelMachine m;
  m.fill('.');
  Shell().framed = false;
  Shell().pollCount = 0;
  Shell().refreshTick = Ticks(m);  // no tick passes in this test
  // Counting from 0 to 2500 makes 2501 calls, and none of them may draw. The next call goes over
  // the interval and refreshes.
  for (int i = 0; i <= 2500; ++i) StatusCallback(0, 0);
  EXPECT_EQ(m.text(25, 65, 80), std::string(16, '.'));
  StatusCallback(0, lockBit::caps | lockBit::scroll);  // the 2502nd call
  EXPECT_EQ(m.text(25, 65, 65), " ");
  EXPECT_EQ(m.text(25, 68, 68), ":");
  EXPECT_EQ(m.text(25, 72, 79), "CL    SL");
  EXPECT_EQ(m.attr(72, 25), Colour(Role::editorHighlight));
  // This call comes straight after a refresh, so neither the count nor a tick is due; the changed
  // lock keys alone cause the drawing.
  StatusCallback(1, lockBit::num);
  EXPECT_EQ(m.text(25, 72, 79), "   NL   ");
}

// However rarely the keyboard is polled, a refresh comes at the first poll of
// every timer tick (55 ms): the clock, the lock keys and the panel.
TEST(WorkbenchStatusRow, RefreshesAtTheFirstPollOfEachTimerTick) {
  PanelMachine m;
  m.fill('.');
  theEditor().y1 = 1;  // status line on row 2
  Window(2, 3, 79, 20);
  Shell().pollCount = 0;
  Shell().refreshTick = Ticks(m);
  PutText(0x07, 2, 5, "!delay 100");
  SetCursorOnScreen({10, 5});
  StatusCallback(0, lockBit::caps);
  EXPECT_EQ(m.text(25, 72, 73), "..");  // the same tick: nothing yet
  EXPECT_EQ(m.text(23), std::string(80, '.'));
  // 60 ms is longer than a tick of about 55 ms, so at least one tick has passed.
  Pass(m, 60);
  StatusCallback(0, lockBit::caps);
  EXPECT_EQ(m.text(25, 72, 73), "CL");
  EXPECT_EQ(m.text(25, 65, 65), " ");
  EXPECT_EQ(m.text(23, 1, 9), " !DELAY #");

  // The cursor moves to another line: the panel follows a tick later.
  PutText(0x07, 2, 6, "!page 2");
  SetCursorOnScreen({10, 6});
  Pass(m, 60);
  StatusCallback(0, lockBit::caps);
  EXPECT_EQ(m.text(23, 1, 8), " !PAGE #");
}

// The clock as DOS tells it: " HH:MM ".
std::string DosClock(UiMachine& m) {
  pc::Regs r;
  // Function 2Ch of DOS returns the hour in CH and the minute in CL.
  r.ax = 0x2C00;
  m.pc.interrupt(0x21, r);
  char text[16];
  std::snprintf(text, sizeof text, " %02u:%02u ", unsigned(r.cx >> 8), unsigned(r.cx & 0xFF));
  return text;
}

TEST(WorkbenchStatusRow, TheClockShowsANewMinuteAtTheNextTick) {
  PanelMachine m;
  m.fill('.');
  Shell().framed = false;
  StatusCallback(0, 0);
  const std::string before = m.text(25, 65, 71);
  EXPECT_EQ(before, DosClock(m));
  for (int minute = 1; minute <= 3; ++minute) {
    Pass(m, 60000);
    StatusCallback(0, 0);
    EXPECT_EQ(m.text(25, 65, 71), DosClock(m)) << minute;
  }
  // The clock and DOS could agree while both stood still, so the time also has to differ from the
  // first one.
  EXPECT_NE(m.text(25, 65, 71), before);
}

// A refresh that comes while the cursor is on the editor's status line (the
// editor polls while it draws) builds no panel; the next tick does.
TEST(WorkbenchStatusRow, APanelMissedWhileTheEditorDrawsComesAtTheNextTick) {
  PanelMachine m;
  m.fill(' ');
  theEditor().y1 = 1;
  Window(2, 3, 79, 20);
  PutText(0x07, 2, 5, "!border 2");
  SetCursorOnScreen({10, 2});  // on the status line
  // A count above the interval makes the very next call refresh without any tick passing.
  Shell().pollCount = Shell().pollInterval + 1;
  StatusCallback(0, 0);
  EXPECT_EQ(m.text(23), std::string(80, ' '));
  SetCursorOnScreen({10, 5});
  for (int i = 0; i < 5; ++i) StatusCallback(0, 0);
  Pass(m, 60);
  StatusCallback(0, 0);
  EXPECT_EQ(m.text(23, 1, 10), " !BORDER #");
}

TEST(WorkbenchStatusRow, BuildsThePanelFromTheCursorRow) {
  PanelMachine m;
  theEditor().y1 = 1;  // status line on row 2
  Window(2, 3, 79, 20);
  PutText(0x07, 2, 5, "!delay 100      ");
  SetCursorOnScreen({10, 5});
  Shell().pollCount = Shell().pollInterval + 1;
  StatusCallback(0, 0);
  // The line is read back from the screen cells, and the blanks behind it are cut off before it is
  // kept.
  EXPECT_EQ(Shell().panelLine.view(), "!delay 100");
  EXPECT_EQ(m.text(23, 1, 9), " !DELAY #");
}

}  // namespace
}  // namespace quillo
