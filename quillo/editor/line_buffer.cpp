// The line buffer: the cursor line as 250 cells with its tab fillers, loaded
// from the text and written back to it.
#include <algorithm>
#include <cstring>

#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

constexpr uint8_t kTab = 9, kBlank = ' ';
constexpr int kTabStop = 8;

// The byte offset, from the line start, before which the line keeps its
// first kSplitCells cells.
uint16_t splitPoint(const uint8_t* bytes, uint16_t n) {
  int cell = 0;
  for (uint16_t i = 0; i < n; ++i) {
    if (cell >= kSplitCells) return i;
    cell = bytes[i] == kTab ? (cell / kTabStop + 1) * kTabStop : cell + 1;
  }
  return n;
}

int cellsNeeded(const uint8_t* bytes, uint16_t n) {
  int cell = 0;
  for (uint16_t i = 0; i < n; ++i)
    cell = bytes[i] == kTab ? (cell / kTabStop + 1) * kTabStop : cell + 1;
  return cell;
}

// How many of the bytes fit into the buffer.
uint16_t bytesThatFit(const uint8_t* bytes, uint16_t n) {
  int cell = 0;
  for (uint16_t i = 0; i < n; ++i) {
    cell = bytes[i] == kTab ? (cell / kTabStop + 1) * kTabStop : cell + 1;
    if (cell > kLineCells) return i;
  }
  return n;
}

// Splits a line too long for the buffer; false when it could not be split.
bool splitLongLine(uint16_t lineStart, uint16_t end) {
  ShowMessage("Line too long - CR inserted");
  uint16_t at = splitPoint(SessionText() + lineStart, uint16_t(end - lineStart));
  static constexpr uint8_t kLineEnd[] = {13, 10};
  return InsertBytes(uint16_t(lineStart + at), kLineEnd, 2);
}

}  // namespace

bool WritingBackLine() {
  return RunState().writingBack;
}

int LayoutLine(const uint8_t* chars, int n, uint8_t* cells, bool* filler) {
  int cell = 0;
  for (int i = 0; i < n; ++i) {
    if (cell < kLineCells) cells[cell] = chars[i], filler[cell] = false;
    ++cell;
    if (chars[i] != kTab) continue;
    for (; cell % kTabStop != 0; ++cell)
      if (cell < kLineCells) cells[cell] = 0, filler[cell] = true;
  }
  for (int c = cell; c < kLineCells; ++c) cells[c] = kBlank, filler[c] = false;
  return cell;
}

int LineCharacters(uint8_t* out) {
  const EditorRunState& run = RunState();
  int n = 0;
  for (int c = 0; c < kLineCells; ++c)
    if (!run.filler[c]) out[n++] = run.cells[c];
  return n;
}

void SetLineCharacters(const uint8_t* chars, int n) {
  EditorRunState& run = RunState();
  int cursorIndex = CharactersBefore(run.cursorCell);
  LayoutLine(chars, n, run.cells, run.filler);
  run.cursorCell = uint8_t(CellOfCharacter(uint16_t(cursorIndex)));
}

void LoadCursorLine() {
  EditorRunState& run = RunState();
  if (run.lineLoaded) return;
  uint16_t start = SessionWorkspace().currentLine;
  uint16_t end = LineContentEnd(start);
  if (cellsNeeded(SessionText() + start, uint16_t(end - start)) > kLineCells &&
      splitLongLine(start, end))
    end = LineContentEnd(start);
  uint16_t fit = bytesThatFit(SessionText() + start, uint16_t(end - start));
  LayoutLine(SessionText() + start, fit, run.cells, run.filler);
  run.loadedEnd = uint16_t(start + fit);
  run.lineLoaded = true;
  run.lineDirty = false;
  run.rowDirty[run.cursorRow] = true;
  SetCursorCell(run.cursorCell);
}

bool WriteBackLine() {
  EditorRunState& run = RunState();
  if (!run.lineLoaded || !run.lineDirty) return true;
  uint8_t bytes[kLineCells];
  int n = LineCharacters(bytes);
  while (n > 0 && bytes[n - 1] == kBlank) --n;

  uint16_t start = SessionWorkspace().currentLine;
  const uint8_t* old = SessionText() + start;
  int oldLength = run.loadedEnd - start;
  int prefix = 0;
  while (prefix < n && prefix < oldLength && bytes[prefix] == old[prefix]) ++prefix;
  int suffix = 0;
  while (suffix < n - prefix && suffix < oldLength - prefix &&
         bytes[n - 1 - suffix] == old[oldLength - 1 - suffix])
    ++suffix;
  int oldMiddle = oldLength - prefix - suffix, newMiddle = n - prefix - suffix;
  if (newMiddle > oldMiddle && newMiddle - oldMiddle > FreeRoom()) {
    ShowMessage("ERROR: Out of space");
    return false;
  }
  run.writingBack = true;
  auto at = uint16_t(start + prefix);
  std::memcpy(SessionText() + at, bytes + prefix, size_t(std::min(oldMiddle, newMiddle)));
  if (newMiddle > oldMiddle)
    InsertBytes(uint16_t(at + oldMiddle), bytes + prefix + oldMiddle,
                uint16_t(newMiddle - oldMiddle));
  else if (oldMiddle > newMiddle)
    removeBytes(uint16_t(at + newMiddle), uint16_t(oldMiddle - newMiddle));
  run.writingBack = false;
  run.loadedEnd = uint16_t(start + n);
  run.lineDirty = false;
  return true;
}

void ReloadCursorLine() {
  RunState().lineLoaded = false;
  LoadCursorLine();
}

void DiscardLineBuffer() {
  RunState().lineLoaded = false;
}

uint8_t LineCell(int cell) {
  if (cell < 0 || cell >= kLineCells) return kBlank;
  return RunState().cells[cell];
}

bool IsFillerCell(int cell) {
  return cell >= 0 && cell < kLineCells && RunState().filler[cell];
}

// Character-level changes, laid out again afterwards.
namespace {
template <typename F>
void editCharacters(int cell, F change) {
  uint8_t chars[kLineCells + 1];
  int n = LineCharacters(chars);
  int index = CharactersBefore(cell);
  if (IsFillerCell(cell)) --index;  // the tab the filler belongs to
  n = change(chars, n, std::max(index, 0));
  SetLineCharacters(chars, n);
  LineChanged();
}
}  // namespace

void SetLineCell(int cell, uint8_t c) {
  editCharacters(cell, [c](uint8_t* chars, int n, int index) {
    if (index < n) chars[index] = c;
    return n;
  });
}

void InsertLineCell(int cell, uint8_t c) {
  editCharacters(cell, [c](uint8_t* chars, int n, int index) {
    index = std::min(index, n);
    std::memmove(chars + index + 1, chars + index, size_t(n - index));
    chars[index] = c;
    return n + 1;
  });
}

void RemoveLineCell(int cell) {
  editCharacters(cell, [](uint8_t* chars, int n, int index) {
    if (index >= n) return n;
    std::memmove(chars + index, chars + index + 1, size_t(n - index - 1));
    chars[n - 1] = kBlank;
    return n;
  });
}

void RecomputeFillers() {
  uint8_t chars[kLineCells];
  int n = LineCharacters(chars);
  SetLineCharacters(chars, n);
}

int LineTextCells() {
  const EditorRunState& run = RunState();
  int last = kLineCells - 1;
  while (last >= 0 && (run.filler[last] || run.cells[last] == kBlank)) --last;
  int end = last + 1;
  while (end < kLineCells && run.filler[end]) ++end;
  return end;
}

void LineChanged() {
  EditorRunState& run = RunState();
  run.lineDirty = true;
  run.rowDirty[run.cursorRow] = true;
  MarkModified();
}

int CursorCell() {
  return RunState().cursorCell;
}

void SetCursorCell(int cell) {
  EditorRunState& run = RunState();
  cell = std::clamp(cell, 0, kLineCells - 1);
  int right = cell;
  while (right < kLineCells && run.filler[right]) ++right;
  if (right == kLineCells)
    while (cell > 0 && run.filler[cell]) --cell;
  else
    cell = right;
  run.cursorCell = uint8_t(cell);
}

uint16_t CharactersBefore(int cell) {
  const EditorRunState& run = RunState();
  uint16_t n = 0;
  for (int c = 0; c < std::min(cell, kLineCells); ++c)
    if (!run.filler[c]) ++n;
  return n;
}

int CellOfCharacter(uint16_t index) {
  const EditorRunState& run = RunState();
  for (int c = 0; c < kLineCells; ++c) {
    if (run.filler[c]) continue;
    if (index == 0) return c;
    --index;
  }
  return kLineCells - 1;
}

bool CursorTextPosition(uint16_t& position) {
  LoadCursorLine();
  if (!WriteBackLine()) return false;
  EditorRunState& run = RunState();
  uint16_t start = SessionWorkspace().currentLine;
  position =
      uint16_t(start + std::min<int>(CharactersBefore(run.cursorCell), run.loadedEnd - start));
  return true;
}

}  // namespace quillo
