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
  return c == 0 || WordDelimiters().find(char(c)) != std::string_view::npos;
}

// Joins the next line to the cursor line; the cursor goes to the join.
void joinNextLine() {
  LoadCursorLine();
  if (!WriteBackLine()) return;
  uint16_t start = SessionWorkspace().currentLine;
  if (IsLastLine(start)) return;
  uint16_t end = LineContentEnd(start);
  // Removes just the line end: with the content ending at 10 and the next line starting at 12, 2
  // bytes go.
  removeBytes(end, uint16_t(NextLineStart(start) - end));
  GotoOffset(end);
}

// Removes `count` characters from the cursor on (a blank enters at the end
// for each).
void removeCharacters(int count) {
  uint8_t chars[kLineCells];
  int n = LineCharacters(chars);
  int index = CharactersBefore(CursorCell());
  count = std::min(count, n - index);
  if (count <= 0) return;
  // The length n stays the same: removing 2 characters at index 2 of "abcdef" gives "abef" and two
  // blanks. The copy runs forward, which suits the overlap because the target lies before the
  // source.
  std::copy(chars + index + count, chars + n, chars + index);
  std::fill(chars + n - count, chars + n, kBlank);
  SetLineCharacters(chars, n);
  LineChanged();
}

}  // namespace

void CmdDeleteCharacter() {
  RemoveLineCell(CursorCell());
}

void CmdDeleteCharacterLeft() {
  int cell = CursorCell();
  if (cell == 0) {
    EditorWorkspace& ws = SessionWorkspace();
    if (ws.currentLine == 0 || !WriteBackLine()) return;
    // Backspacing over a line start is a join made from the line above, with the cursor first put
    // at that line's end.
    GotoLine(PreviousLineStart(ws.currentLine), 0);
    SetCursorCell(LineTextCells());
    joinNextLine();
    return;
  }
  --cell;
  while (cell > 0 && IsFillerCell(cell)) --cell;  // to the tab the fillers belong to
  // The place is kept as a character index, since removing a tab also changes the cells after it.
  uint16_t index = CharactersBefore(cell);
  RemoveLineCell(cell);
  SetCursorCell(CellOfCharacter(index));
}

void CmdDeleteWord() {
  int cell = CursorCell();
  if (cell >= LineTextCells()) {
    joinNextLine();
    return;
  }
  uint8_t chars[kLineCells];
  int n = LineCharacters(chars);
  int index = CharactersBefore(cell);
  int end = index;
  // A run of blanks goes as a whole, another delimiter goes alone, and a word goes up to its next
  // delimiter, so blanks behind the word stay.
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
  if (!CursorTextPosition(at)) return;
  int cell = CursorCell();
  uint16_t end = LineContentEnd(SessionWorkspace().currentLine);
  if (at >= end) return;
  removeBytes(at, uint16_t(end - at));
  RunState().cursorCell = uint8_t(cell);
  LoadCursorLine();
}

void CmdDeleteLine() {
  EditorWorkspace& ws = SessionWorkspace();
  DiscardLineBuffer();  // its changes go with the line
  uint16_t start = ws.currentLine;
  // The last line has no line end to take along, so only its content goes and an empty line
  // remains. Otherwise the next line moves up to the same start, and currentLine stays right.
  uint16_t end = IsLastLine(start) ? LineContentEnd(start) : uint16_t(NextLineStart(start));
  RunState().cursorCell = 0;
  if (end > start) removeBytes(start, uint16_t(end - start));
  MarkModified();
  LoadCursorLine();
}

}  // namespace quillo
