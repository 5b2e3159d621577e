// Cursor movement, scrolling and paging.
#include <algorithm>
#include <string_view>

#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_display.h"
#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

bool isDelimiter(int cell) {
  if (isFillerCell(cell)) return true;
  uint8_t c = lineCell(cell);
  return c == 0 || wordDelimiters().find(char(c)) != std::string_view::npos;
}

bool isTextDelimiter(uint8_t c) {
  return c == 0 || c == 13 || c == 10 || wordDelimiters().find(char(c)) != std::string_view::npos;
}

// The cursor line written back; false when that failed.
bool leaveLine() {
  loadCursorLine();
  return writeBackLine();
}

void moveLines(int count) {
  if (!leaveLine()) return;
  EditorWorkspace& ws = sessionWorkspace();
  int moved = 0;
  uint16_t target = linesAway(ws.currentLine, count, &moved);
  if (moved != 0) gotoLine(target, cursorCell());
}

void page(int direction) {
  if (!leaveLine()) return;
  EditorWorkspace& ws = sessionWorkspace();
  int lines = std::max(1, runState().textRows - 1) * direction;
  uint16_t top = linesAway(ws.topLine, lines);
  uint16_t current = linesAway(ws.currentLine, lines);
  int cell = cursorCell();
  discardLineBuffer();
  setWindowTop(top, current);
  runState().cursorCell = uint8_t(cell);
  loadCursorLine();
}

}  // namespace

void CmdCharacterLeft() {
  int cell = cursorCell();
  if (cell == 0) return;
  --cell;
  while (cell > 0 && isFillerCell(cell)) --cell;
  runState().cursorCell = uint8_t(cell);
}

void CmdCharacterRight() {
  if (cursorCell() < kLineCells - 1) setCursorCell(cursorCell() + 1);
}

void CmdWordRight() {
  int end = lineTextCells();
  int cell = cursorCell();
  if (cell < end) {
    while (cell < end && !isDelimiter(cell)) ++cell;
    while (cell < end && isDelimiter(cell)) ++cell;
    setCursorCell(cell);
    return;
  }
  if (!leaveLine()) return;
  const uint8_t* text = sessionText();
  uint32_t p = nextLineStart(sessionWorkspace().currentLine);
  while (p < sessionTextLength() && isTextDelimiter(text[p])) ++p;
  if (p < sessionTextLength()) gotoOffset(uint16_t(p));
}

void CmdWordLeft() {
  int cell = std::min(cursorCell(), lineTextCells());
  while (cell > 0 && isDelimiter(cell - 1)) --cell;
  if (cell == 0) {
    if (sessionWorkspace().currentLine == 0 || !leaveLine()) {
      setCursorCell(0);
      return;
    }
    gotoLine(previousLineStart(sessionWorkspace().currentLine), 0);
    setCursorCell(lineTextCells());
    return;
  }
  while (cell > 0 && !isDelimiter(cell - 1)) --cell;
  setCursorCell(cell);
}

void CmdLineUp() {
  moveLines(-1);
}
void CmdLineDown() {
  moveLines(1);
}

void CmdScrollUp() {
  EditorWorkspace& ws = sessionWorkspace();
  EditorRunState& run = ws.run;
  if (ws.topLine == 0) return;
  bool lineMoves = run.cursorRow + 1 > cursorRowLimit();
  if (lineMoves && !leaveLine()) return;
  ws.topLine = previousLineStart(ws.topLine);
  scrollRows(-1);
  if (lineMoves) {
    int cell = cursorCell();
    discardLineBuffer();
    ws.currentLine = previousLineStart(ws.currentLine);
    run.cursorCell = uint8_t(cell);
    loadCursorLine();
  } else {
    ++run.cursorRow;
  }
  run.rowDirty[run.cursorRow] = true;
}

void CmdScrollDown() {
  EditorWorkspace& ws = sessionWorkspace();
  EditorRunState& run = ws.run;
  int bottom = run.textRows - 1;
  int moved = 0;
  linesAway(ws.topLine, bottom, &moved);
  if (moved < bottom || isLastLine(ws.topLine)) return;
  bool lineMoves = run.cursorRow == 0;
  if (lineMoves && !leaveLine()) return;
  ws.topLine = uint16_t(nextLineStart(ws.topLine));
  scrollRows(1);
  if (lineMoves) {
    int cell = cursorCell();
    discardLineBuffer();
    ws.currentLine = uint16_t(nextLineStart(ws.currentLine));
    run.cursorCell = uint8_t(cell);
    loadCursorLine();
  } else {
    --run.cursorRow;
  }
  run.rowDirty[run.cursorRow] = true;
}

void CmdPageUp() {
  page(-1);
}
void CmdPageDown() {
  page(1);
}

void CmdStartOfLine() {
  setCursorCell(0);
}
void CmdEndOfLine() {
  setCursorCell(lineTextCells());
}

void CmdTopOfWindow() {
  if (leaveLine()) gotoLine(sessionWorkspace().topLine, cursorCell());
}

void CmdBottomOfWindow() {
  if (leaveLine()) gotoLine(lineOnRow(cursorRowLimit()), cursorCell());
}

void CmdStartOfText() {
  if (leaveLine()) gotoLine(0, 0);
}

void CmdEndOfText() {
  if (!leaveLine()) return;
  gotoLine(lineStartOf(sessionTextLength()), 0);
  setCursorCell(lineTextCells());
}

void CmdPreviousPosition() {
  if (!leaveLine()) return;
  const EditorPosition& older = sessionWorkspace().history[0];
  gotoLine(std::min(older.lineStart, sessionTextLength()), older.cell);
}

}  // namespace quillo
