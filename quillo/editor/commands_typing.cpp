// Typing, new lines, tabs, modes, restore line, literal characters and done.
#include <algorithm>
#include <string_view>

#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

constexpr uint8_t kTab = 9, kBlank = ' ';

bool insertMode() {
  return SessionEditor().options & editorOption::insert;
}

void toggleOption(uint8_t option) {
  SessionEditor().options ^= option;
  RequestStatusRedraw();
}

// The column where the next word starts in the line above, from `cell`, by
// the word-right rules with tab, blank and filler as the only delimiters;
// -1 on the first line.
int alignmentColumn(int cell) {
  uint16_t current = SessionWorkspace().currentLine;
  if (current == 0) return -1;
  uint16_t above = PreviousLineStart(current);
  uint16_t end = LineContentEnd(above);
  uint8_t cells[kLineCells];
  bool filler[kLineCells];
  int used = std::min(
      LayoutLine(SessionText() + above, std::min<int>(end - above, kLineCells), cells, filler),
      kLineCells);
  auto delimiter = [&](int c) {
    return filler[c] || IndentDelimiters().find(char(cells[c])) != std::string_view::npos;
  };
  int textEnd = used;
  while (textEnd > 0 && (filler[textEnd - 1] || cells[textEnd - 1] == kBlank)) --textEnd;
  while (textEnd < used && filler[textEnd]) ++textEnd;
  if (cell >= textEnd) return cell;
  while (cell < textEnd && !delimiter(cell)) ++cell;
  while (cell < textEnd && delimiter(cell)) ++cell;
  return cell;
}

void alignWithLineAbove() {
  int cell = CursorCell();
  int target = alignmentColumn(cell);
  if (target < 0) return;
  if (!insertMode()) {
    SetCursorCell(target);
    return;
  }
  if (target <= cell) return;
  uint16_t index = CharactersBefore(cell);
  for (int i = cell; i < target; ++i) InsertLineCell(cell, kBlank);
  SetCursorCell(CellOfCharacter(uint16_t(index + target - cell)));
}

// Splits the cursor line at the cursor (at most the end of its text) with a
// CR LF; the blanks before the split are dropped. False when it failed.
bool splitLine() {
  uint16_t at = 0;
  if (!CursorTextPosition(at)) return false;
  uint16_t start = SessionWorkspace().currentLine;
  uint16_t blanks = 0;
  while (at - blanks > start && SessionText()[at - blanks - 1] == kBlank) ++blanks;
  static constexpr uint8_t kLineEnd[] = {13, 10};
  if (!InsertBytes(at, kLineEnd, 2)) return false;
  if (blanks) removeBytes(uint16_t(at - blanks), blanks);
  return true;
}

bool startsWithBlank(uint16_t lineStart) {
  if (lineStart >= LineContentEnd(lineStart)) return false;
  uint8_t c = SessionText()[lineStart];
  return c == kBlank || c == kTab;
}

}  // namespace

void TypeCharacter(uint8_t c) {
  int cell = CursorCell();
  if (cell >= kBellCell) {
    RingBell();
    return;
  }
  uint16_t index = CharactersBefore(cell);
  if (insertMode())
    InsertLineCell(cell, c);
  else
    SetLineCell(cell, c);
  SetCursorCell(CellOfCharacter(uint16_t(index + 1)));
}

void CmdNewLine() {
  EditorWorkspace& ws = SessionWorkspace();
  if (!insertMode()) {
    LoadCursorLine();
    if (!WriteBackLine()) return;
    if (IsLastLine(ws.currentLine))
      SetCursorCell(0);
    else
      GotoLine(uint16_t(NextLineStart(ws.currentLine)), 0);
    return;
  }
  uint16_t above = ws.currentLine;
  if (!splitLine()) return;
  GotoLine(uint16_t(NextLineStart(above)), 0);
  if ((SessionEditor().options & editorOption::autoIndent) && startsWithBlank(above))
    alignWithLineAbove();
}

void CmdInsertLineBreak() {
  int cell = CursorCell();
  if (!splitLine()) return;
  GotoLine(SessionWorkspace().currentLine, cell);
}

void CmdTab() {
  if (SessionEditor().options & editorOption::tabMode)
    TypeCharacter(kTab);
  else
    alignWithLineAbove();
}

void CmdInsertMode() {
  toggleOption(editorOption::insert);
}
void CmdAutoIndent() {
  toggleOption(editorOption::autoIndent);
}
void CmdTabMode() {
  toggleOption(editorOption::tabMode);
}

void CmdRestoreLine() {
  ReloadCursorLine();
  MarkModified();
}

void CmdLiteral() {
  uint8_t key = NextKey();
  if (key == 0) {
    NextKey();  // an extended key: its scan code is no character
    return;
  }
  if (key != kBlank) TypeCharacter(key);
}

void CmdDone() {
  EndRun(-1);
}

}  // namespace quillo
