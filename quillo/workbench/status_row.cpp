#include "quillo/workbench/status_row.h"

#include <cstdio>

#include "platform/layout.h"
#include "quillo/editor/editor.h"
#include "quillo/machine.h"
#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/workbench/directive_panel.h"
#include "quillo/workbench/shell_state.h"

namespace quillo {
namespace {

constexpr int kClockColumn = 65, kLockColumn = 72, kStatusRow = kScreenRows;

// What the refresh reads of the BIOS data area: the timer tick count, which
// every keyboard call brings up to date, and the cursor. Read from memory, a
// refresh calls no service, so the polls around it stay idle ones.
uint32_t TimerTicks() {
  const pc::Memory& memory = Machine().memory();
  using pc::layout::biosData, pc::layout::bda::ticks;
  return memory.word(biosData, ticks) | uint32_t(memory.word(biosData, ticks + 2)) << 16;
}

ScreenPlace CursorFromBiosData() {
  const pc::Memory& memory = Machine().memory();
  using namespace pc::layout;
  const uint8_t page = memory.byte(biosData, bda::activePage) & 7;
  const uint16_t place = memory.word(biosData, uint16_t(bda::cursorPos + 2 * page));
  return {(place & 0xFF) + 1, (place >> 8) + 1};
}

// The minute of the day by the tick count (1193180 / 65536 ticks a second):
// it turns at the same moment as DOS's clock or a tick later, never earlier.
uint32_t TickMinute(uint32_t tick) {
  return uint32_t(uint64_t(tick) * 65536 / (1193180ull * 60));
}

// DOS is asked for the time once the tick count has reached a new minute.
void ShowClock(uint32_t tick) {
  ShellState& shell = Shell();
  const uint32_t minute = TickMinute(tick);
  if (!shell.lastClock.empty() && minute == shell.clockMinute) return;
  shell.clockMinute = minute;
  pc::Regs r;
  r.ax = 0x2C00;
  Machine().interrupt(0x21, r);
  char text[8];
  std::snprintf(text, sizeof text, " %02u:%02u ", unsigned(r.cx >> 8) % 100u,
                unsigned(r.cx & 0xFF) % 100u);
  if (shell.lastClock.view() == text) return;
  shell.lastClock = text;
  PutText(Colour(Role::editorHighlight), kClockColumn, kStatusRow, text);
}

// The row under the cursor as the screen shows it, from the text window's
// left column, the window's width less one characters, trailing blanks off.
void RefreshPanel() {
  const ScreenPlace cursor = CursorFromBiosData();
  if (cursor.row <= theEditor().y1 + 1 || cursor.row > kScreenRows) return;
  const TextWindow window = CurrentWindow();
  pc::Line line;
  for (int column = window.x1; column < window.x1 + window.width() - 1 && column <= kScreenColumns;
       ++column)
    line.append(char(ReadCell(column, cursor.row) & 0xFF));
  line = TrimRight(line);
  ShellState& shell = Shell();
  if (line.view() == shell.panelLine.view()) return;
  shell.panelLine = line;
  ShowDirectivePanel(line.view());
}

}  // namespace

void ShowLockKeys(uint16_t lockState) {
  pc::BoundedString<8> text;
  text.append(lockState & lockBit::caps ? "CL" : "  ");
  text.append(lockState & lockBit::num ? " NL" : "   ");
  text.append(lockState & lockBit::scroll ? " SL" : "   ");
  PutText(Colour(Role::editorHighlight), kLockColumn, kStatusRow, text.view());
}

void StatusCallback(uint16_t changed, uint16_t lockState) {
  ShellState& shell = Shell();
  const uint32_t tick = TimerTicks();
  if (tick != shell.refreshTick || shell.pollCount > shell.pollInterval) {
    shell.refreshTick = tick;
    shell.pollCount = 0;
    ShowClock(tick);
    ShowLockKeys(lockState);
    if (shell.framed) RefreshPanel();
  } else {
    ++shell.pollCount;
  }
  if (changed == 1) ShowLockKeys(lockState);
}

}  // namespace quillo
