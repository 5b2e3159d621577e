// The line buffer: the cursor line as 250 cells with its tab fillers, loaded
// from the text and written back to it.
//
// Typing changes the buffer at every key, so its passes go over runs rather
// than cells: runs of characters between tabs, runs of cells between fillers,
// found and copied with memchr, memcpy and memset. An edit lays out again only
// the cells from the changed character on; the cells before it keep their
// layout.
#include <algorithm>
#include <cstring>

#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

constexpr uint8_t kTab = 9, kBlank = ' ';
constexpr int kTabStop = 8;

// The first cell from `from` on whose filler flag is `value`; kLineCells
// when there is none.
int nextCellWhere(const bool* filler, int from, bool value) {
  if (from >= kLineCells) return kLineCells;
  const void* hit = std::memchr(filler + from, value ? 1 : 0, size_t(kLineCells - from));
  return hit ? int(static_cast<const bool*>(hit) - filler) : kLineCells;
}

// The cell where the character `index` characters into the buffer lies;
// kLineCells when the buffer holds no more than `index` characters.
int cellOfCharacterOrEnd(const bool* filler, uint16_t index) {
  int left = index;
  for (int c = 0; c < kLineCells;) {
    int fillerAt = nextCellWhere(filler, c, true);
    if (left < fillerAt - c) return c + left;
    left -= fillerAt - c;
    c = nextCellWhere(filler, fillerAt, false);
  }
  return kLineCells;
}

// The characters (fillers left out) of the cells from `from` on into `out`;
// returns how many.
int charactersFrom(const EditorRunState& run, int from, uint8_t* out) {
  int n = 0;
  for (int c = from; c < kLineCells;) {
    int fillerAt = nextCellWhere(run.filler, c, true);
    std::memcpy(out + n, run.cells + c, size_t(fillerAt - c));
    n += fillerAt - c;
    c = nextCellWhere(run.filler, fillerAt, false);
  }
  return n;
}

// Lays `n` characters out from `cell` on, as LayoutLine does from cell 0 (tab
// stops stay every kTabStop cells from cell 0), padding the rest with blanks.
// Returns the cell after the last character (may be past the buffer).
int layoutFrom(const uint8_t* chars, int n, int cell, uint8_t* cells, bool* filler) {
  for (int i = 0; i < n;) {
    const void* tab = std::memchr(chars + i, kTab, size_t(n - i));
    int runEnd = tab ? int(static_cast<const uint8_t*>(tab) - chars) + 1 : n;  // with its tab
    int at = std::min(cell, kLineCells);
    int fits = std::min(kLineCells - at, runEnd - i);
    std::memcpy(cells + at, chars + i, size_t(fits));
    std::memset(filler + at, 0, size_t(fits));
    cell += runEnd - i;
    i = runEnd;
    if (!tab) break;
    int stop = (cell + kTabStop - 1) / kTabStop * kTabStop;
    at = std::min(cell, kLineCells);
    int fillers = std::min(stop, kLineCells) - at;
    std::memset(cells + at, 0, size_t(fillers));
    std::memset(filler + at, 1, size_t(fillers));
    cell = stop;
  }
  if (cell < kLineCells) {
    std::memset(cells + cell, kBlank, size_t(kLineCells - cell));
    std::memset(filler + cell, 0, size_t(kLineCells - cell));
  }
  return cell;
}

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
  return layoutFrom(chars, n, 0, cells, filler);
}

int LineCharacters(uint8_t* out) {
  return charactersFrom(RunState(), 0, out);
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

// Character-level changes. `change` gets the characters from the changed one
// to the end of the buffer and returns how many there are afterwards; only
// they are laid out again. The cursor stays on its character.
namespace {
template <typename F>
void editCharacters(int cell, F change) {
  EditorRunState& run = RunState();
  int index = CharactersBefore(cell);
  if (IsFillerCell(cell)) --index;  // the tab the filler belongs to
  int from = cellOfCharacterOrEnd(run.filler, uint16_t(std::max(index, 0)));
  uint16_t cursorIndex = CharactersBefore(run.cursorCell);
  uint8_t chars[kLineCells + 1];
  int n = change(chars, charactersFrom(run, from, chars));
  layoutFrom(chars, n, from, run.cells, run.filler);
  run.cursorCell = uint8_t(CellOfCharacter(cursorIndex));
  LineChanged();
}
}  // namespace

void SetLineCell(int cell, uint8_t c) {
  editCharacters(cell, [c](uint8_t* chars, int n) {
    if (n > 0) chars[0] = c;
    return n;
  });
}

void InsertLineCell(int cell, uint8_t c) {
  editCharacters(cell, [c](uint8_t* chars, int n) {
    std::memmove(chars + 1, chars, size_t(n));
    chars[0] = c;
    return n + 1;
  });
}

void RemoveLineCell(int cell) {
  editCharacters(cell, [](uint8_t* chars, int n) {
    if (n == 0) return n;
    std::memmove(chars, chars + 1, size_t(n - 1));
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
  const bool* filler = RunState().filler;
  int end = std::min(cell, kLineCells);
  int n = 0;
  for (int c = 0; c < end;) {
    int fillerAt = std::min(nextCellWhere(filler, c, true), end);
    n += fillerAt - c;
    c = nextCellWhere(filler, fillerAt, false);
  }
  return uint16_t(n);
}

int CellOfCharacter(uint16_t index) {
  return std::min(cellOfCharacterOrEnd(RunState().filler, index), kLineCells - 1);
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
