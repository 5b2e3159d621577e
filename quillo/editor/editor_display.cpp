// The editor on the screen: choosing the video mode, writing cells into
// screen memory, drawing the window and the status line.
#include "quillo/editor/editor_display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/layout.h"
#include "quillo/editor/editor_session.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

uint8_t biosVideoMode() {
  pc::Regs r;
  r.ax = 0x0F00;
  machine().interrupt(0x10, r);
  return r.al() & 0x7F;
}

void setBiosVideoMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  machine().interrupt(0x10, r);
}

}  // namespace

void chooseEditorVideo(const EditorScreen& screen, EditorWorkspace& ws) {
  uint8_t current = biosVideoMode();
  uint8_t mode = screen.videoMode == 255 ? current : screen.videoMode;
  if (mode > 3 && mode != 7) mode = 3;

  ws.videoMode = mode;
  ws.columns = (mode == 0 || mode == 1) ? 40 : 80;
  ws.rowBytes = uint16_t(ws.columns * 2);
  ws.screenSegment = mode == 7 ? pc::layout::monoText : pc::layout::colourText;
  switch (mode) {
    case 7:
      ws.attributes = screen.mono;
      break;
    case 0:
    case 2:
      ws.attributes = screen.blackAndWhite;
      break;
    default:
      ws.attributes = screen.colour;
  }
  ws.snow = mode != 7 && screen.snow != 0;
  if (mode != current) setBiosVideoMode(mode);
}

namespace {
constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kHorizontalRetrace = 0x01;
constexpr int kScreenRows = pc::layout::textRows;

// The cell is written in the retrace that starts next: wait for the end of
// one in progress, then for the start of the next.
void waitForRetrace() {
  pc::Pc& pc = machine();
  while (pc.in(kColourStatusPort)&kHorizontalRetrace) {
  }
  while (!(pc.in(kColourStatusPort)&kHorizontalRetrace)) {
  }
}
}  // namespace

void putScreenCell(const EditorWorkspace& ws, int column, int row, uint8_t character,
                   uint8_t attribute) {
  if (column < 0 || column >= ws.columns || row < 0 || row >= kScreenRows) return;
  if (ws.snow) waitForRetrace();
  uint8_t* cell = machine().memory().at(ws.screenSegment, uint16_t(row * ws.rowBytes + column * 2));
  cell[0] = character;
  cell[1] = attribute;
}

// ---- Drawing the editor's text rows and keeping the cursor in view.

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

// ---- The status line: line and column numbers, modes and file name, and the
// line counting behind the line number.

namespace {

constexpr uint16_t kCountChunk = 2048;  // bytes counted between two looks at the keyboard

struct StatusColumn {
  int column;
  const char* text;
  uint8_t option;  // shown when this option bit is set (0: always)
  int minimumWidth;
};
constexpr StatusColumn kStatusLabels[] = {
    {6, "Line ", 0, 0},
    {16, "Col ", 0, 0},
    {24, "Insert", editorOption::insert, 0},
    {31, "Indent", editorOption::autoIndent, 36},
    {38, "Tab", editorOption::tabMode, 40},
};
constexpr int kLineNumberColumn = 11, kLineNumberWidth = 5;
constexpr int kColumnNumberColumn = 20, kColumnNumberWidth = 3;
constexpr int kFileNameColumn = 42, kFileNameMinimumWidth = 55;

// Counts line feeds up to the cursor line from the line start counted last;
// false when it gave way to a key (the count goes on from there later).
bool countLines(bool giveWay) {
  EditorRunState& run = runState();
  uint16_t target = sessionWorkspace().currentLine;
  const uint8_t* text = sessionText();
  if (run.countedLineStart > sessionTextLength())
    run.countedLineStart = 0, run.countedLineNumber = 1;
  if (run.countedLineStart > target) {
    run.countedLineNumber -=
        uint32_t(std::count(text + target, text + run.countedLineStart, uint8_t(10)));
    run.countedLineStart = target;
    return true;
  }
  while (run.countedLineStart < target) {
    if (giveWay && keyWaiting()) return false;
    uint16_t to =
        uint16_t(std::min<uint32_t>(target, uint32_t(run.countedLineStart) + kCountChunk));
    run.countedLineNumber +=
        uint32_t(std::count(text + run.countedLineStart, text + to, uint8_t(10)));
    run.countedLineStart = to;
  }
  return true;
}

std::string leftAligned(uint32_t n, int width) {
  std::string s = std::to_string(n);
  s.resize(size_t(width), ' ');
  return s;
}

// The drive and the last part of the file name, upper-cased.
std::string shortFileName() {
  const EditorControl& e = sessionEditor();
  std::string name(e.fileName, strnlen(e.fileName, kFileNameBuffer));
  if (name.size() < 2) return pc::upperAscii(name);
  size_t slash = name.rfind('\\');
  std::string last = slash == std::string::npos ? name.substr(2) : name.substr(slash + 1);
  return pc::upperAscii(name.substr(0, 2) + last);
}

void drawWholeStatusLine() {
  const EditorWorkspace& ws = sessionWorkspace();
  const EditorControl& e = sessionEditor();
  uint8_t attribute = ws.attributes.status;
  int width = ws.run.textWidth;
  statusText(0, std::string(size_t(width), ' '), attribute);
  for (const StatusColumn& label : kStatusLabels)
    if ((!label.option || (e.options & label.option)) && width >= label.minimumWidth)
      statusText(label.column, label.text, attribute);
  if (width >= kFileNameMinimumWidth) statusText(kFileNameColumn, shortFileName(), attribute);
}

}  // namespace

void statusText(int column, std::string_view text, uint8_t attribute) {
  const EditorWorkspace& ws = sessionWorkspace();
  for (size_t i = 0; i < text.size(); ++i) {
    int at = column + int(i);
    if (at < 0 || at >= ws.run.textWidth) continue;
    putScreenCell(ws, ws.run.x1 + at, ws.run.y1, uint8_t(text[i]), attribute);
  }
}

void clearStatusLine() {
  const EditorWorkspace& ws = sessionWorkspace();
  statusText(0, std::string(ws.run.textWidth, ' '), ws.attributes.text);
}

void requestStatusRedraw() {
  runState().statusDirty = true;
}

void updateStatusLine(bool giveWay) {
  EditorRunState& run = runState();
  const EditorWorkspace& ws = sessionWorkspace();
  if (run.statusDirty) {
    drawWholeStatusLine();
    run.statusDirty = false;
    run.shownLine = run.shownColumn = 0;
  }
  uint32_t column = uint32_t(run.cursorCell) + 1;
  if (column != run.shownColumn) {
    statusText(kColumnNumberColumn, leftAligned(column, kColumnNumberWidth), ws.attributes.status);
    run.shownColumn = column;
  }
  if (!countLines(giveWay)) return;
  if (run.countedLineNumber != run.shownLine) {
    statusText(kLineNumberColumn, leftAligned(run.countedLineNumber, kLineNumberWidth),
               ws.attributes.status);
    run.shownLine = run.countedLineNumber;
  }
}

void EditorWriteAt(const EditorControl& e, int column, int row, std::string_view text) {
  const EditorWorkspace& ws = editorWorkspace(e);
  const uint8_t set[4] = {ws.attributes.text, ws.attributes.status, ws.attributes.block,
                          ws.attributes.message};
  uint8_t attribute = set[0];
  int at = column - 1;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = uint8_t(text[i]);
    if (c == 255 && i + 1 < text.size() && text[i + 1] >= 1 && text[i + 1] <= 4) {
      attribute = set[text[++i] - 1];
      continue;
    }
    putScreenCell(ws, at++, row - 1, c, attribute);
  }
}

}  // namespace quillo
