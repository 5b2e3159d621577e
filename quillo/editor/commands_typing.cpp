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
  return sessionEditor().options & editorOption::insert;
}

void toggleOption(uint8_t option) {
  sessionEditor().options ^= option;
  requestStatusRedraw();
}

// The column where the next word starts in the line above, from `cell`, by
// the word-right rules with tab, blank and filler as the only delimiters;
// -1 on the first line.
int alignmentColumn(int cell) {
  uint16_t current = sessionWorkspace().currentLine;
  if (current == 0) return -1;
  uint16_t above = previousLineStart(current);
  uint16_t end = lineContentEnd(above);
  uint8_t cells[kLineCells];
  bool filler[kLineCells];
  int used = std::min(
      layoutLine(sessionText() + above, std::min<int>(end - above, kLineCells), cells, filler),
      kLineCells);
  auto delimiter = [&](int c) {
    return filler[c] || indentDelimiters().find(char(cells[c])) != std::string_view::npos;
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
  int cell = cursorCell();
  int target = alignmentColumn(cell);
  if (target < 0) return;
  if (!insertMode()) {
    setCursorCell(target);
    return;
  }
  if (target <= cell) return;
  uint16_t index = charactersBefore(cell);
  for (int i = cell; i < target; ++i) insertLineCell(cell, kBlank);
  setCursorCell(cellOfCharacter(uint16_t(index + target - cell)));
}

// Splits the cursor line at the cursor (at most the end of its text) with a
// CR LF; the blanks before the split are dropped. False when it failed.
bool splitLine() {
  uint16_t at = 0;
  if (!cursorTextPosition(at)) return false;
  uint16_t start = sessionWorkspace().currentLine;
  uint16_t blanks = 0;
  while (at - blanks > start && sessionText()[at - blanks - 1] == kBlank) ++blanks;
  static constexpr uint8_t kLineEnd[] = {13, 10};
  if (!insertBytes(at, kLineEnd, 2)) return false;
  if (blanks) removeBytes(uint16_t(at - blanks), blanks);
  return true;
}

bool startsWithBlank(uint16_t lineStart) {
  if (lineStart >= lineContentEnd(lineStart)) return false;
  uint8_t c = sessionText()[lineStart];
  return c == kBlank || c == kTab;
}

}  // namespace

void typeCharacter(uint8_t c) {
  int cell = cursorCell();
  if (cell >= kBellCell) {
    ringBell();
    return;
  }
  uint16_t index = charactersBefore(cell);
  if (insertMode())
    insertLineCell(cell, c);
  else
    setLineCell(cell, c);
  setCursorCell(cellOfCharacter(uint16_t(index + 1)));
}

void CmdNewLine() {
  EditorWorkspace& ws = sessionWorkspace();
  if (!insertMode()) {
    loadCursorLine();
    if (!writeBackLine()) return;
    if (isLastLine(ws.currentLine))
      setCursorCell(0);
    else
      gotoLine(uint16_t(nextLineStart(ws.currentLine)), 0);
    return;
  }
  uint16_t above = ws.currentLine;
  if (!splitLine()) return;
  gotoLine(uint16_t(nextLineStart(above)), 0);
  if ((sessionEditor().options & editorOption::autoIndent) && startsWithBlank(above))
    alignWithLineAbove();
}

void CmdInsertLineBreak() {
  int cell = cursorCell();
  if (!splitLine()) return;
  gotoLine(sessionWorkspace().currentLine, cell);
}

void CmdTab() {
  if (sessionEditor().options & editorOption::tabMode)
    typeCharacter(kTab);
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
  reloadCursorLine();
  markModified();
}

void CmdLiteral() {
  uint8_t key = nextKey();
  if (key == 0) {
    nextKey();  // an extended key: its scan code is no character
    return;
  }
  if (key != kBlank) typeCharacter(key);
}

void CmdDone() {
  endRun(-1);
}

}  // namespace quillo
