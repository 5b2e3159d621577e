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
  // Fillers are the cells a tab covers beyond its own; counting them as delimiters lets the word
  // commands pass a tab in one go.
  if (IsFillerCell(cell)) return true;
  uint8_t c = LineCell(cell);
  return c == 0 || WordDelimiters().find(char(c)) != std::string_view::npos;
}

bool isTextDelimiter(uint8_t c) {
  // Works on bytes of the text, not cells, so CR and LF count too and a scan can run across line
  // ends.
  return c == 0 || c == 13 || c == 10 || WordDelimiters().find(char(c)) != std::string_view::npos;
}

// The cursor line written back; false when that failed.
bool leaveLine() {
  LoadCursorLine();
  return WriteBackLine();
}

void moveLines(int count) {
  if (!leaveLine()) return;
  EditorWorkspace& ws = SessionWorkspace();
  int moved = 0;
  // At the first or last line no step is possible; moved stays 0 and the cursor is left alone.
  uint16_t target = LinesAway(ws.currentLine, count, &moved);
  if (moved != 0) GotoLine(target, CursorCell());
}

void page(int direction) {
  if (!leaveLine()) return;
  EditorWorkspace& ws = SessionWorkspace();
  // One line less than the window holds, so pages overlap by a line: 23 text rows give a step of
  // 22. A window of one row still moves by 1.
  int lines = std::max(1, RunState().textRows - 1) * direction;
  uint16_t top = LinesAway(ws.topLine, lines);
  uint16_t current = LinesAway(ws.currentLine, lines);
  // The cell is saved before the buffer is dropped and put back before the new line is loaded,
  // which keeps the cursor's column.
  int cell = CursorCell();
  DiscardLineBuffer();
  SetWindowTop(top, current);
  RunState().cursorCell = uint8_t(cell);
  LoadCursorLine();
}

}  // namespace

void CmdCharacterLeft() {
  int cell = CursorCell();
  if (cell == 0) return;
  --cell;
  while (cell > 0 && IsFillerCell(cell)) --cell;
  RunState().cursorCell = uint8_t(cell);
}

void CmdCharacterRight() {
  if (CursorCell() < kLineCells - 1) SetCursorCell(CursorCell() + 1);
}

void CmdWordRight() {
  // Inside the text the rest of the word is skipped, then the delimiters after it. From the end of
  // the text on, the search goes on in the following lines, passing empty ones; if no word is
  // left, the cursor stays.
  int end = LineTextCells();
  int cell = CursorCell();
  if (cell < end) {
    while (cell < end && !isDelimiter(cell)) ++cell;
    while (cell < end && isDelimiter(cell)) ++cell;
    SetCursorCell(cell);
    return;
  }
  if (!leaveLine()) return;
  const uint8_t* text = SessionText();
  uint32_t p = NextLineStart(SessionWorkspace().currentLine);
  while (p < SessionTextLength() && isTextDelimiter(text[p])) ++p;
  if (p < SessionTextLength()) GotoOffset(uint16_t(p));
}

void CmdWordLeft() {
  int cell = std::min(CursorCell(), LineTextCells());
  while (cell > 0 && isDelimiter(cell - 1)) --cell;
  if (cell == 0) {
    // Only delimiters, or nothing, lie to the left, so the cursor goes to the end of the line
    // above. On the first line, or when writing back fails, it goes to cell 0.
    if (SessionWorkspace().currentLine == 0 || !leaveLine()) {
      SetCursorCell(0);
      return;
    }
    GotoLine(PreviousLineStart(SessionWorkspace().currentLine), 0);
    SetCursorCell(LineTextCells());
    return;
  }
  while (cell > 0 && !isDelimiter(cell - 1)) --cell;
  SetCursorCell(cell);
}

void CmdLineUp() {
  moveLines(-1);
}
void CmdLineDown() {
  moveLines(1);
}

void CmdScrollUp() {
  EditorWorkspace& ws = SessionWorkspace();
  EditorRunState& run = ws.run;
  if (ws.topLine == 0) return;
  // The cursor keeps its line by going down a row. With a limit of 21, row 20 becomes 21, but from
  // row 21 the line would leave the window, so the cursor takes the line above and keeps its row.
  bool lineMoves = run.cursorRow + 1 > CursorRowLimit();
  if (lineMoves && !leaveLine()) return;
  ws.topLine = PreviousLineStart(ws.topLine);
  scrollRows(-1);
  if (lineMoves) {
    int cell = CursorCell();
    DiscardLineBuffer();
    ws.currentLine = PreviousLineStart(ws.currentLine);
    run.cursorCell = uint8_t(cell);
    LoadCursorLine();
  } else {
    ++run.cursorRow;
  }
  run.rowDirty[run.cursorRow] = true;
}

void CmdScrollDown() {
  EditorWorkspace& ws = SessionWorkspace();
  EditorRunState& run = ws.run;
  int bottom = run.textRows - 1;
  int moved = 0;
  LinesAway(ws.topLine, bottom, &moved);
  // With 23 rows, 22 lines must follow the top line, so a scroll leaves at most one row empty
  // below the text. The last-line test matters for a window of one row, where bottom is 0.
  if (moved < bottom || IsLastLine(ws.topLine)) return;
  bool lineMoves = run.cursorRow == 0;
  if (lineMoves && !leaveLine()) return;
  ws.topLine = uint16_t(NextLineStart(ws.topLine));
  scrollRows(1);
  if (lineMoves) {
    int cell = CursorCell();
    DiscardLineBuffer();
    ws.currentLine = uint16_t(NextLineStart(ws.currentLine));
    run.cursorCell = uint8_t(cell);
    LoadCursorLine();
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
  SetCursorCell(0);
}
void CmdEndOfLine() {
  SetCursorCell(LineTextCells());
}

void CmdTopOfWindow() {
  if (leaveLine()) GotoLine(SessionWorkspace().topLine, CursorCell());
}

void CmdBottomOfWindow() {
  if (leaveLine()) GotoLine(LineOnRow(CursorRowLimit()), CursorCell());
}

void CmdStartOfText() {
  if (leaveLine()) GotoLine(0, 0);
}

void CmdEndOfText() {
  if (!leaveLine()) return;
  // The line must be current before LineTextCells can measure it.
  GotoLine(LineStartOf(SessionTextLength()), 0);
  SetCursorCell(LineTextCells());
}

void CmdPreviousPosition() {
  if (!leaveLine()) return;
  const EditorPosition& older = SessionWorkspace().history[0];
  // The text may have become shorter since the position was noted, so the offset is held to its
  // length.
  GotoLine(std::min(older.lineStart, SessionTextLength()), older.cell);
}

}  // namespace quillo
