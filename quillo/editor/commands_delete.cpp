// Deleting characters, words and lines, and joining lines.
#include <algorithm>
#include <string_view>

#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

constexpr uint8_t kBlank = ' ';

bool isDelimiterCharacter(uint8_t c) {
  return c == 0 || wordDelimiters().find(char(c)) != std::string_view::npos;
}

// Joins the next line to the cursor line; the cursor goes to the join.
void joinNextLine() {
  loadCursorLine();
  if (!writeBackLine()) return;
  uint16_t start = sessionWorkspace().currentLine;
  if (isLastLine(start)) return;
  uint16_t end = lineContentEnd(start);
  removeBytes(end, uint16_t(nextLineStart(start) - end));
  gotoOffset(end);
}

// Removes `count` characters from the cursor on (a blank enters at the end
// for each).
void removeCharacters(int count) {
  uint8_t chars[kLineCells];
  int n = lineCharacters(chars);
  int index = charactersBefore(cursorCell());
  count = std::min(count, n - index);
  if (count <= 0) return;
  std::copy(chars + index + count, chars + n, chars + index);
  std::fill(chars + n - count, chars + n, kBlank);
  setLineCharacters(chars, n);
  lineChanged();
}

}  // namespace

void CmdDeleteCharacter() {
  removeLineCell(cursorCell());
}

void CmdDeleteCharacterLeft() {
  int cell = cursorCell();
  if (cell == 0) {
    EditorWorkspace& ws = sessionWorkspace();
    if (ws.currentLine == 0 || !writeBackLine()) return;
    gotoLine(previousLineStart(ws.currentLine), 0);
    setCursorCell(lineTextCells());
    joinNextLine();
    return;
  }
  --cell;
  while (cell > 0 && isFillerCell(cell)) --cell;  // to the tab the fillers belong to
  uint16_t index = charactersBefore(cell);
  removeLineCell(cell);
  setCursorCell(cellOfCharacter(index));
}

void CmdDeleteWord() {
  int cell = cursorCell();
  if (cell >= lineTextCells()) {
    joinNextLine();
    return;
  }
  uint8_t chars[kLineCells];
  int n = lineCharacters(chars);
  int index = charactersBefore(cell);
  int end = index;
  if (chars[index] == kBlank) {
    while (end < n && chars[end] == kBlank) ++end;
  } else if (isDelimiterCharacter(chars[index])) {
    end = index + 1;
  } else {
    while (end < n && !isDelimiterCharacter(chars[end])) ++end;
  }
  removeCharacters(end - index);
}

void CmdDeleteToEndOfLine() {
  uint16_t at = 0;
  if (!cursorTextPosition(at)) return;
  int cell = cursorCell();
  uint16_t end = lineContentEnd(sessionWorkspace().currentLine);
  if (at >= end) return;
  removeBytes(at, uint16_t(end - at));
  runState().cursorCell = uint8_t(cell);
  loadCursorLine();
}

void CmdDeleteLine() {
  EditorWorkspace& ws = sessionWorkspace();
  discardLineBuffer();  // its changes go with the line
  uint16_t start = ws.currentLine;
  uint16_t end = isLastLine(start) ? lineContentEnd(start) : uint16_t(nextLineStart(start));
  runState().cursorCell = 0;
  if (end > start) removeBytes(start, uint16_t(end - start));
  markModified();
  loadCursorLine();
}

}  // namespace quillo
