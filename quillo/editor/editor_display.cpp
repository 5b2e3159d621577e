// Drawing the editor's text rows and keeping the cursor in view.
#include <algorithm>

#include "quillo/editor/editor_display.h"
#include "quillo/editor/editor_session.h"
#include "quillo/editor/screen_output.h"
#include "quillo/editor/session_control.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

constexpr uint8_t kTab = 9, kBlank = ' ';
constexpr int kTabStop = 8;

int maxCursorRow() {
  return std::max(0, runState().textRows - 2);
}

bool inVisibleBlock(uint32_t position) {
  const EditorControl& e = sessionEditor();
  return (e.options & editorOption::blockVisible) && position >= e.blockBegin &&
         position < e.blockEnd;
}

// Puts one character of the text on the row being drawn.
struct RowPainter {
  const EditorWorkspace& ws;
  int screenRow;
  int firstColumn;  // the horizontal offset
  int columns;      // shown on the row
  int column = 0;   // virtual column of the next character

  bool full() const { return column >= firstColumn + columns; }

  void put(uint8_t c, bool block) {
    uint8_t base = block ? ws.attributes.block : ws.attributes.text;
    uint8_t attribute = base;
    if (c < 32 && c != kTab) {
      attribute = base == ws.attributes.status ? ws.attributes.text : ws.attributes.status;
      c = uint8_t(c + 64);
    } else if (c == 255) {
      c = 1;
    }
    if (c == kTab) {
      do cell(kBlank, attribute);
      while (column % kTabStop != 0);
    } else {
      cell(c, attribute);
    }
  }
  void cell(uint8_t c, uint8_t attribute) {
    if (column >= firstColumn && !full())
      putScreenCell(ws, ws.run.x1 + column - firstColumn, screenRow, c, attribute);
    ++column;
  }
  void pad() {
    column = std::max(column, firstColumn);
    while (!full()) cell(kBlank, ws.attributes.text);
  }
};

RowPainter painterFor(int row) {
  const EditorWorkspace& ws = sessionWorkspace();
  return RowPainter{ws, ws.run.y1 + 1 + row, ws.run.horizontalOffset, ws.run.textWidth + 1};
}

void drawTextRow(int row, uint32_t lineStart) {
  RowPainter painter = painterFor(row);
  if (lineStart <= sessionTextLength()) {
    uint16_t end = lineContentEnd(uint16_t(lineStart));
    const uint8_t* text = sessionText();
    for (uint32_t p = lineStart; p < end && !painter.full(); ++p)
      painter.put(text[p], inVisibleBlock(p));
  }
  painter.pad();
}

void drawCursorRow(int row) {
  RowPainter painter = painterFor(row);
  const EditorRunState& run = runState();
  uint32_t position = sessionWorkspace().currentLine;
  for (int c = 0; c < kLineCells && !painter.full(); ++c) {
    if (run.filler[c]) {
      painter.cell(kBlank, inVisibleBlock(position - 1) ? painter.ws.attributes.block
                                                        : painter.ws.attributes.text);
      continue;
    }
    uint8_t ch = run.cells[c];
    painter.put(ch == kTab ? kBlank : ch, inVisibleBlock(position));
    ++position;
  }
  painter.pad();
}

void biosScroll(bool up, int lines) {
  const EditorRunState& run = runState();
  pc::Regs r;
  r.ax = uint16_t(((up ? 0x06 : 0x07) << 8) | lines);
  r.bx = uint16_t(sessionWorkspace().attributes.text << 8);
  r.cx = uint16_t(((run.y1 + 1) << 8) | run.x1);
  r.dx = uint16_t((run.y2 << 8) | run.x2);
  machine().interrupt(0x10, r);
}

}  // namespace

void scrollRows(int lines) {
  EditorRunState& run = runState();
  int rows = run.textRows;
  if (std::abs(lines) >= rows) {
    requestRedraw();
    return;
  }
  biosScroll(lines > 0, std::abs(lines));
  bool* dirty = run.rowDirty;
  if (lines > 0) {
    std::copy(dirty + lines, dirty + rows, dirty);
    std::fill(dirty + rows - lines, dirty + rows, true);
  } else {
    std::copy_backward(dirty, dirty + rows + lines, dirty + rows);
    std::fill(dirty, dirty - lines, true);
  }
}

namespace {

// The line `count` lines before (negative) or after `lineStart`, stopping at
// the first or last line; `moved` tells how far it went.
uint16_t stepLines(uint16_t lineStart, int count, int* moved = nullptr) {
  int done = 0;
  for (; count > 0 && !isLastLine(lineStart); --count, ++done)
    lineStart = uint16_t(nextLineStart(lineStart));
  for (; count < 0 && lineStart > 0; ++count, --done) lineStart = previousLineStart(lineStart);
  if (moved) *moved = done;
  return lineStart;
}

// The row of `lineStart` relative to the top line when it lies within
// `limit` lines of it; else nothing (kFar).
constexpr int kFar = 1 << 20;
int rowOf(uint16_t lineStart, int below, int above) {
  uint16_t top = sessionWorkspace().topLine;
  if (lineStart >= top) {
    uint16_t at = top;
    for (int row = 0; row <= below; ++row) {
      if (at == lineStart) return row;
      if (isLastLine(at)) return kFar;
      at = uint16_t(nextLineStart(at));
    }
    return kFar;
  }
  uint16_t at = top;
  for (int row = 0; row > -above && at > 0;) {
    at = previousLineStart(at);
    --row;
    if (at == lineStart) return row;
  }
  return -kFar;
}

}  // namespace

void requestRedraw() {
  EditorRunState& run = runState();
  std::fill(std::begin(run.rowDirty), std::end(run.rowDirty), true);
  run.statusDirty = true;
}

bool redrawPending() {
  const EditorRunState& run = runState();
  return std::any_of(run.rowDirty, run.rowDirty + run.textRows, [](bool d) { return d; });
}

bool drawPendingRows(bool giveWay) {
  EditorRunState& run = runState();
  uint32_t lineStart = sessionWorkspace().topLine;
  for (int row = 0; row < run.textRows; ++row) {
    if (run.rowDirty[row]) {
      if (giveWay && keyWaiting()) return false;
      if (row == run.cursorRow && run.lineLoaded)
        drawCursorRow(row);
      else
        drawTextRow(row, lineStart);
      run.rowDirty[row] = false;
    }
    if (lineStart <= sessionTextLength())
      lineStart = isLastLine(uint16_t(lineStart)) ? sessionTextLength() + 1u
                                                  : nextLineStart(uint16_t(lineStart));
  }
  return true;
}

void keepCursorInViewHorizontally() {
  EditorRunState& run = runState();
  int cell = run.cursorCell;
  int offset = run.horizontalOffset;
  if (cell < offset)
    offset = cell;
  else if (cell - offset >= run.textWidth)
    offset = cell - run.textWidth + 1;
  if (offset == run.horizontalOffset) return;
  run.horizontalOffset = uint8_t(std::max(offset, 0));
  requestRedraw();
}

void showCursorLine(uint16_t lineStart) {
  EditorWorkspace& ws = sessionWorkspace();
  EditorRunState& run = ws.run;
  int last = maxCursorRow();
  int row = rowOf(lineStart, run.textRows + 1, 2);
  run.rowDirty[run.cursorRow] = true;  // drawn from the text from now on
  ws.currentLine = lineStart;
  if (row >= 0 && row <= last) {
    run.cursorRow = uint8_t(row);
  } else if (row > last && row != kFar) {
    int moved = 0;
    ws.topLine = stepLines(ws.topLine, row - last, &moved);
    scrollRows(moved);
    run.cursorRow = uint8_t(row - moved);
  } else if (row == kFar) {
    int moved = 0;
    ws.topLine = stepLines(lineStart, -last, &moved);
    run.cursorRow = uint8_t(-moved);
    requestRedraw();
  } else if (row != -kFar) {
    ws.topLine = lineStart;
    scrollRows(row);
    run.cursorRow = 0;
  } else {
    ws.topLine = lineStart;
    run.cursorRow = 0;
    requestRedraw();
  }
  run.rowDirty[run.cursorRow] = true;
}

void setWindowTop(uint16_t topLine, uint16_t lineStart) {
  EditorWorkspace& ws = sessionWorkspace();
  ws.topLine = topLine;
  ws.currentLine = topLine;
  ws.run.cursorRow = 0;
  requestRedraw();
  showCursorLine(lineStart);
}

uint16_t lineOnRow(int row) {
  return stepLines(sessionWorkspace().topLine, row);
}

uint16_t linesAway(uint16_t lineStart, int count, int* moved) {
  return stepLines(lineStart, count, moved);
}

int cursorRowLimit() {
  return maxCursorRow();
}

bool gotoLine(uint16_t lineStart, int cell, int) {
  if (!writeBackLine()) return false;
  discardLineBuffer();
  showCursorLine(lineStartOf(lineStart));
  runState().cursorCell = uint8_t(std::clamp(cell, 0, kLineCells - 1));
  loadCursorLine();
  return true;
}

bool gotoOffset(uint16_t offset) {
  loadCursorLine();
  if (!writeBackLine()) return false;
  offset = std::min(offset, sessionTextLength());
  uint16_t start = lineStartOf(offset);
  uint16_t end = lineContentEnd(start);
  offset = std::min(offset, end);
  // The cell of the character: tabs laid out as the buffer does.
  int cell = 0;
  for (uint16_t p = start; p < offset; ++p)
    cell = sessionText()[p] == kTab ? (cell / kTabStop + 1) * kTabStop : cell + 1;
  return gotoLine(start, std::min(cell, kLineCells - 1));
}

void placeCursor() {
  const EditorRunState& run = runState();
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = uint16_t(((run.y1 + 1 + run.cursorRow) << 8) |
                  (run.x1 + run.cursorCell - run.horizontalOffset));
  machine().interrupt(0x10, r);
}

void placeCursorOnStatus(int column) {
  const EditorRunState& run = runState();
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = uint16_t((run.y1 << 8) | (run.x1 + column));
  machine().interrupt(0x10, r);
}

void refreshWindow() {
  loadCursorLine();
  keepCursorInViewHorizontally();
  drawPendingRows(false);
  updateStatusLine(false);
  placeCursor();
}

}  // namespace quillo
