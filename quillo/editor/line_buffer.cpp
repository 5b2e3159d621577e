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
  showMessage("Line too long - CR inserted");
  uint16_t at = splitPoint(sessionText() + lineStart, uint16_t(end - lineStart));
  static constexpr uint8_t kLineEnd[] = {13, 10};
  return insertBytes(uint16_t(lineStart + at), kLineEnd, 2);
}

}  // namespace

bool writingBackLine() {
  return runState().writingBack;
}

int layoutLine(const uint8_t* chars, int n, uint8_t* cells, bool* filler) {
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

int lineCharacters(uint8_t* out) {
  const EditorRunState& run = runState();
  int n = 0;
  for (int c = 0; c < kLineCells; ++c)
    if (!run.filler[c]) out[n++] = run.cells[c];
  return n;
}

void setLineCharacters(const uint8_t* chars, int n) {
  EditorRunState& run = runState();
  int cursorIndex = charactersBefore(run.cursorCell);
  layoutLine(chars, n, run.cells, run.filler);
  run.cursorCell = uint8_t(cellOfCharacter(uint16_t(cursorIndex)));
}

void loadCursorLine() {
  EditorRunState& run = runState();
  if (run.lineLoaded) return;
  uint16_t start = sessionWorkspace().currentLine;
  uint16_t end = lineContentEnd(start);
  if (cellsNeeded(sessionText() + start, uint16_t(end - start)) > kLineCells &&
      splitLongLine(start, end))
    end = lineContentEnd(start);
  uint16_t fit = bytesThatFit(sessionText() + start, uint16_t(end - start));
  layoutLine(sessionText() + start, fit, run.cells, run.filler);
  run.loadedEnd = uint16_t(start + fit);
  run.lineLoaded = true;
  run.lineDirty = false;
  run.rowDirty[run.cursorRow] = true;
  setCursorCell(run.cursorCell);
}

bool writeBackLine() {
  EditorRunState& run = runState();
  if (!run.lineLoaded || !run.lineDirty) return true;
  uint8_t bytes[kLineCells];
  int n = lineCharacters(bytes);
  while (n > 0 && bytes[n - 1] == kBlank) --n;

  uint16_t start = sessionWorkspace().currentLine;
  const uint8_t* old = sessionText() + start;
  int oldLength = run.loadedEnd - start;
  int prefix = 0;
  while (prefix < n && prefix < oldLength && bytes[prefix] == old[prefix]) ++prefix;
  int suffix = 0;
  while (suffix < n - prefix && suffix < oldLength - prefix &&
         bytes[n - 1 - suffix] == old[oldLength - 1 - suffix])
    ++suffix;
  int oldMiddle = oldLength - prefix - suffix, newMiddle = n - prefix - suffix;
  if (newMiddle > oldMiddle && newMiddle - oldMiddle > freeRoom()) {
    showMessage("ERROR: Out of space");
    return false;
  }
  run.writingBack = true;
  auto at = uint16_t(start + prefix);
  std::memcpy(sessionText() + at, bytes + prefix, size_t(std::min(oldMiddle, newMiddle)));
  if (newMiddle > oldMiddle)
    insertBytes(uint16_t(at + oldMiddle), bytes + prefix + oldMiddle,
                uint16_t(newMiddle - oldMiddle));
  else if (oldMiddle > newMiddle)
    removeBytes(uint16_t(at + newMiddle), uint16_t(oldMiddle - newMiddle));
  run.writingBack = false;
  run.loadedEnd = uint16_t(start + n);
  run.lineDirty = false;
  return true;
}

void reloadCursorLine() {
  runState().lineLoaded = false;
  loadCursorLine();
}

void discardLineBuffer() {
  runState().lineLoaded = false;
}

uint8_t lineCell(int cell) {
  if (cell < 0 || cell >= kLineCells) return kBlank;
  return runState().cells[cell];
}

bool isFillerCell(int cell) {
  return cell >= 0 && cell < kLineCells && runState().filler[cell];
}

// Character-level changes, laid out again afterwards.
namespace {
template <typename F>
void editCharacters(int cell, F change) {
  uint8_t chars[kLineCells + 1];
  int n = lineCharacters(chars);
  int index = charactersBefore(cell);
  if (isFillerCell(cell)) --index;  // the tab the filler belongs to
  n = change(chars, n, std::max(index, 0));
  setLineCharacters(chars, n);
  lineChanged();
}
}  // namespace

void setLineCell(int cell, uint8_t c) {
  editCharacters(cell, [c](uint8_t* chars, int n, int index) {
    if (index < n) chars[index] = c;
    return n;
  });
}

void insertLineCell(int cell, uint8_t c) {
  editCharacters(cell, [c](uint8_t* chars, int n, int index) {
    index = std::min(index, n);
    std::memmove(chars + index + 1, chars + index, size_t(n - index));
    chars[index] = c;
    return n + 1;
  });
}

void removeLineCell(int cell) {
  editCharacters(cell, [](uint8_t* chars, int n, int index) {
    if (index >= n) return n;
    std::memmove(chars + index, chars + index + 1, size_t(n - index - 1));
    chars[n - 1] = kBlank;
    return n;
  });
}

void recomputeFillers() {
  uint8_t chars[kLineCells];
  int n = lineCharacters(chars);
  setLineCharacters(chars, n);
}

int lineTextCells() {
  const EditorRunState& run = runState();
  int last = kLineCells - 1;
  while (last >= 0 && (run.filler[last] || run.cells[last] == kBlank)) --last;
  int end = last + 1;
  while (end < kLineCells && run.filler[end]) ++end;
  return end;
}

void lineChanged() {
  EditorRunState& run = runState();
  run.lineDirty = true;
  run.rowDirty[run.cursorRow] = true;
  markModified();
}

int cursorCell() {
  return runState().cursorCell;
}

void setCursorCell(int cell) {
  EditorRunState& run = runState();
  cell = std::clamp(cell, 0, kLineCells - 1);
  int right = cell;
  while (right < kLineCells && run.filler[right]) ++right;
  if (right == kLineCells)
    while (cell > 0 && run.filler[cell]) --cell;
  else
    cell = right;
  run.cursorCell = uint8_t(cell);
}

uint16_t charactersBefore(int cell) {
  const EditorRunState& run = runState();
  uint16_t n = 0;
  for (int c = 0; c < std::min(cell, kLineCells); ++c)
    if (!run.filler[c]) ++n;
  return n;
}

int cellOfCharacter(uint16_t index) {
  const EditorRunState& run = runState();
  for (int c = 0; c < kLineCells; ++c) {
    if (run.filler[c]) continue;
    if (index == 0) return c;
    --index;
  }
  return kLineCells - 1;
}

bool cursorTextPosition(uint16_t& position) {
  loadCursorLine();
  if (!writeBackLine()) return false;
  EditorRunState& run = runState();
  uint16_t start = sessionWorkspace().currentLine;
  position =
      uint16_t(start + std::min<int>(charactersBefore(run.cursorCell), run.loadedEnd - start));
  return true;
}

}  // namespace quillo
