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

// BIOS interrupt 10h, function 0Fh, returns the mode in AL; its top bit is the flag for keeping
// screen memory and is masked off.
uint8_t biosVideoMode() {
  pc::Regs r;
  r.ax = 0x0F00;
  Machine().interrupt(0x10, r);
  return r.al() & 0x7F;
}

// The mode fills AL and leaves AH at 0, the BIOS function that sets the mode.
void setBiosVideoMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  Machine().interrupt(0x10, r);
}

}  // namespace

void ChooseEditorVideo(const EditorScreen& screen, EditorWorkspace& ws) {
  uint8_t current = biosVideoMode();
  // 255 stands for keeping the current mode. Anything but text modes 0 to 3 and 7 becomes 3, so an
  // editor started in graphics mode 12h switches to 80-column colour text.
  uint8_t mode = screen.videoMode == 255 ? current : screen.videoMode;
  if (mode > 3 && mode != 7) mode = 3;

  ws.videoMode = mode;
  ws.columns = (mode == 0 || mode == 1) ? 40 : 80;
  // A cell takes two bytes, character and attribute, so a row of 80 columns is 160 bytes.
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
  // Waiting for the retrace concerns the colour adapter alone, so monochrome mode 7 turns it off
  // whatever the setting.
  ws.snow = mode != 7 && screen.snow != 0;
  // Setting the mode clears the screen, so it is left out when the mode is already right.
  if (mode != current) setBiosVideoMode(mode);
}

namespace {
constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kHorizontalRetrace = 0x01;
constexpr int kScreenRows = pc::layout::textRows;

// The cell is written in the retrace that starts next: wait for the end of
// one in progress, then for the start of the next.
void waitForRetrace() {
  pc::Pc& pc = Machine();
  while (pc.in(kColourStatusPort)&kHorizontalRetrace) {
  }
  while (!(pc.in(kColourStatusPort)&kHorizontalRetrace)) {
  }
}
}  // namespace

void PutScreenCell(const EditorWorkspace& ws, int column, int row, uint8_t character,
                   uint8_t attribute) {
  // Cells off the screen are dropped here, so callers may pass positions outside it without
  // writing elsewhere in memory.
  if (column < 0 || column >= ws.columns || row < 0 || row >= kScreenRows) return;
  if (ws.snow) waitForRetrace();
  // With 80 columns, row 2 and column 5 give offset 2 * 160 + 10 = 330.
  uint8_t* cell = Machine().memory().at(ws.screenSegment, uint16_t(row * ws.rowBytes + column * 2));
  cell[0] = character;
  cell[1] = attribute;
}

// ---- Drawing the editor's text rows and keeping the cursor in view.

namespace {

constexpr uint8_t kTab = 9, kBlank = ' ';
constexpr int kTabStop = 8;

int maxCursorRow() {
  // The cursor stays one row above the last text row: 20 rows give a limit of 18. Tiny windows
  // give 0.
  return std::max(0, RunState().textRows - 2);
}

bool inVisibleBlock(uint32_t position) {
  // The position has 32 bits so that one before offset 0, which wraps to the largest value, falls
  // outside the block.
  const EditorControl& e = SessionEditor();
  return (e.options & editorOption::blockVisible) && position >= e.blockBegin &&
         position < e.blockEnd;
}

// Puts the characters of the text on the row being drawn: into `shown`
// first, then onto the screen by finish().
struct RowPainter {
  const EditorWorkspace& ws;
  int screenRow;
  int firstColumn;              // the horizontal offset
  int columns;                  // shown on the row
  int column = 0;               // virtual column of the next character
  // Room for 256 columns; `columns` must not exceed that, since Cell() checks against `columns`
  // alone.
  uint8_t shown[2 * 256] = {};  // character and attribute of each column shown

  bool full() const { return column >= firstColumn + columns; }

  void put(uint8_t c, bool block) {
    uint8_t base = block ? ws.attributes.block : ws.attributes.text;
    uint8_t attribute = base;
    // Control characters appear as the character 64 higher, 1 as A, in the status colour, or in
    // the text colour if the base is already the status colour. Tab is left for the expansion
    // below.
    if (c < 32 && c != kTab) {
      attribute = base == ws.attributes.status ? ws.attributes.text : ws.attributes.status;
      c = uint8_t(c + 64);
    } else if (c == 255) {
      c = 1;
    }
    if (c == kTab) {
      // A tab gives at least one blank and runs to the next multiple of 8: three blanks from
      // column 5, eight from column 8.
      do Cell(kBlank, attribute);
      while (column % kTabStop != 0);
    } else {
      Cell(c, attribute);
    }
  }
  void Cell(uint8_t c, uint8_t attribute) {
    // Columns left of the horizontal offset are counted but not stored, so tabs keep their stops
    // when the window is scrolled sideways.
    if (column >= firstColumn && !full()) {
      shown[2 * (column - firstColumn)] = c;
      shown[2 * (column - firstColumn) + 1] = attribute;
    }
    ++column;
  }
  // Pads the row with blanks and puts it on the screen: a cell at a time, as
  // PutScreenCell does, where each write waits for the retrace; else the
  // part within the screen in one copy.
  void finish() {
    // A line that ends left of the offset begins its padding at the first column shown.
    column = std::max(column, firstColumn);
    while (!full()) Cell(kBlank, ws.attributes.text);
    if (ws.snow) {
      for (int i = 0; i < columns; ++i)
        PutScreenCell(ws, ws.run.x1 + i, screenRow, shown[2 * i], shown[2 * i + 1]);
      return;
    }
    // The copy is cut at the right screen edge: 71 columns from x1 = 10 on an 80-column screen
    // leave 70. The cell-by-cell way needs no such cut, as PutScreenCell drops what lies outside.
    int within = std::min(columns, ws.columns - ws.run.x1);
    if (screenRow < 0 || screenRow >= kScreenRows || within <= 0) return;
    Machine().memory().write(ws.screenSegment, uint16_t(screenRow * ws.rowBytes + ws.run.x1 * 2),
                             shown, size_t(2 * within));
  }
};

RowPainter painterFor(int row) {
  const EditorWorkspace& ws = SessionWorkspace();
  // Row y1 holds the status line, so text row 0 is the one below it.
  return RowPainter{ws, ws.run.y1 + 1 + row, ws.run.horizontalOffset, ws.run.textWidth + 1};
}

void drawTextRow(int row, uint32_t lineStart) {
  RowPainter painter = painterFor(row);
  // A start beyond the text length marks a row below the last line, which is drawn blank.
  if (lineStart <= SessionTextLength()) {
    uint16_t end = LineContentEnd(uint16_t(lineStart));
    const uint8_t* text = SessionText();
    for (uint32_t p = lineStart; p < end && !painter.full(); ++p)
      painter.put(text[p], inVisibleBlock(p));
  }
  painter.finish();
}

void drawCursorRow(int row) {
  RowPainter painter = painterFor(row);
  const EditorRunState& run = RunState();
  // Draws from the line buffer, whose edits may not be in the text yet. `position` follows the
  // matching text offset and moves on for real characters, not for filler cells.
  uint32_t position = SessionWorkspace().currentLine;
  for (int c = 0; c < kLineCells && !painter.full(); ++c) {
    if (run.filler[c]) {
      // A filler cell belongs to the character before it, hence position - 1 for the block colour.
      painter.Cell(kBlank, inVisibleBlock(position - 1) ? painter.ws.attributes.block
                                                        : painter.ws.attributes.text);
      continue;
    }
    uint8_t ch = run.cells[c];
    // The cells after a tab are fillers of their own, so the tab is drawn as one blank; put()
    // would expand it a second time.
    painter.put(ch == kTab ? kBlank : ch, inVisibleBlock(position));
    ++position;
  }
  painter.finish();
}

void biosScroll(bool up, int lines) {
  const EditorRunState& run = RunState();
  pc::Regs r;
  // BIOS functions 06h and 07h scroll up and down. `lines` must be at least 1, because the BIOS
  // takes 0 as a request to blank the whole window.
  r.ax = uint16_t(((up ? 0x06 : 0x07) << 8) | lines);
  r.bx = uint16_t(SessionWorkspace().attributes.text << 8);
  // The area starts at y1 + 1, so the status line does not scroll along.
  r.cx = uint16_t(((run.y1 + 1) << 8) | run.x1);
  r.dx = uint16_t((run.y2 << 8) | run.x2);
  Machine().interrupt(0x10, r);
}

}  // namespace

void scrollRows(int lines) {
  EditorRunState& run = RunState();
  int rows = run.textRows;
  // When no row would survive the scroll, everything is redrawn instead.
  if (std::abs(lines) >= rows) {
    RequestRedraw();
    return;
  }
  biosScroll(lines > 0, std::abs(lines));
  bool* dirty = run.rowDirty;
  if (lines > 0) {
    // The dirty flags travel with their rows, so rows still waiting to be drawn stay pending at
    // their new place. With 10 rows and 2 lines, flags 2 to 9 go to 0 to 7, and rows 8 and 9
    // become dirty.
    std::copy(dirty + lines, dirty + rows, dirty);
    std::fill(dirty + rows - lines, dirty + rows, true);
  } else {
    // The ranges overlap towards higher rows, so the copy runs from the end.
    std::copy_backward(dirty, dirty + rows + lines, dirty + rows);
    std::fill(dirty, dirty - lines, true);
  }
}

namespace {

// The line `count` lines before (negative) or after `lineStart`, stopping at
// the first or last line; `moved` tells how far it went.
uint16_t stepLines(uint16_t lineStart, int count, int* moved = nullptr) {
  // `done` carries the sign of the direction: asked for -5 from the third line, it stops at the
  // first and reports -2.
  int done = 0;
  for (; count > 0 && !IsLastLine(lineStart); --count, ++done)
    lineStart = uint16_t(NextLineStart(lineStart));
  for (; count < 0 && lineStart > 0; ++count, --done) lineStart = PreviousLineStart(lineStart);
  if (moved) *moved = done;
  return lineStart;
}

// The row of `lineStart` relative to the top line when it lies within
// `limit` lines of it; else nothing (kFar).
constexpr int kFar = 1 << 20;
// Rows below the top line are positive and rows above it negative. kFar and -kFar tell in which
// direction the line lies beyond the limits; they exceed any row count a text with 16-bit offsets
// can have.
int rowOf(uint16_t lineStart, int below, int above) {
  uint16_t top = SessionWorkspace().topLine;
  if (lineStart >= top) {
    uint16_t at = top;
    for (int row = 0; row <= below; ++row) {
      if (at == lineStart) return row;
      if (IsLastLine(at)) return kFar;
      at = uint16_t(NextLineStart(at));
    }
    return kFar;
  }
  uint16_t at = top;
  // With `above` = 2, rows -1 and -2 are looked at.
  for (int row = 0; row > -above && at > 0;) {
    at = PreviousLineStart(at);
    --row;
    if (at == lineStart) return row;
  }
  return -kFar;
}

}  // namespace

void RequestRedraw() {
  EditorRunState& run = RunState();
  std::fill(std::begin(run.rowDirty), std::end(run.rowDirty), true);
  run.statusDirty = true;
}

bool RedrawPending() {
  const EditorRunState& run = RunState();
  // Tells of text rows alone; a pending status line does not count.
  return std::any_of(run.rowDirty, run.rowDirty + run.textRows, [](bool d) { return d; });
}

bool DrawPendingRows(bool giveWay) {
  EditorRunState& run = RunState();
  uint32_t lineStart = SessionWorkspace().topLine;
  for (int row = 0; row < run.textRows; ++row) {
    if (run.rowDirty[row]) {
      // A row not drawn keeps its flag, so the next call goes on where this one gave way to the
      // key.
      if (giveWay && KeyWaiting()) return false;
      if (row == run.cursorRow && run.lineLoaded)
        drawCursorRow(row);
      else
        drawTextRow(row, lineStart);
      run.rowDirty[row] = false;
    }
    // Clean rows are stepped over too, to keep line and row together. After the last line the
    // start becomes length + 1, which fits in 32 bits even at length 65535.
    if (lineStart <= SessionTextLength())
      lineStart = IsLastLine(uint16_t(lineStart)) ? SessionTextLength() + 1u
                                                  : NextLineStart(uint16_t(lineStart));
  }
  return true;
}

void KeepCursorInViewHorizontally() {
  EditorRunState& run = RunState();
  // Shifts by the least that shows the cursor: with width 70 and offset 0, cell 75 gives offset 6
  // and the cursor in the last column, 69.
  int cell = run.cursorCell;
  int offset = run.horizontalOffset;
  if (cell < offset)
    offset = cell;
  else if (cell - offset >= run.textWidth)
    offset = cell - run.textWidth + 1;
  if (offset == run.horizontalOffset) return;
  run.horizontalOffset = uint8_t(std::max(offset, 0));
  RequestRedraw();
}

void ShowCursorLine(uint16_t lineStart) {
  EditorWorkspace& ws = SessionWorkspace();
  EditorRunState& run = ws.run;
  int last = maxCursorRow();
  int row = rowOf(lineStart, run.textRows + 1, 2);
  // The flag is set before any scrolling, so that scrollRows moves it along with the row.
  run.rowDirty[run.cursorRow] = true;  // drawn from the text from now on
  ws.currentLine = lineStart;
  if (row >= 0 && row <= last) {
    run.cursorRow = uint8_t(row);
  } else if (row > last && row != kFar) {
    // Slightly below the window: it scrolls by the rows missing. With the limit at 18, row 20
    // scrolls by 2 and the cursor lands on row 18.
    int moved = 0;
    ws.topLine = stepLines(ws.topLine, row - last, &moved);
    scrollRows(moved);
    run.cursorRow = uint8_t(row - moved);
  } else if (row == kFar) {
    // Far below: the line goes on the lowest cursor row, and the top is found by walking back from
    // it.
    int moved = 0;
    ws.topLine = stepLines(lineStart, -last, &moved);
    run.cursorRow = uint8_t(-moved);
    RequestRedraw();
  } else if (row != -kFar) {
    // One or two lines above: the line becomes the top, and the rows already drawn are scrolled
    // down.
    ws.topLine = lineStart;
    scrollRows(row);
    run.cursorRow = 0;
  } else {
    ws.topLine = lineStart;
    run.cursorRow = 0;
    RequestRedraw();
  }
  run.rowDirty[run.cursorRow] = true;
}

void SetWindowTop(uint16_t topLine, uint16_t lineStart) {
  EditorWorkspace& ws = SessionWorkspace();
  ws.topLine = topLine;
  // Line and row are set to the top first, so that ShowCursorLine starts from a matching pair; it
  // moves the top again if the wanted line is not in view.
  ws.currentLine = topLine;
  ws.run.cursorRow = 0;
  RequestRedraw();
  ShowCursorLine(lineStart);
}

uint16_t LineOnRow(int row) {
  return stepLines(SessionWorkspace().topLine, row);
}

uint16_t LinesAway(uint16_t lineStart, int count, int* moved) {
  return stepLines(lineStart, count, moved);
}

int CursorRowLimit() {
  return maxCursorRow();
}

bool GotoLine(uint16_t lineStart, int cell, int) {
  // A failed write-back leaves cursor and buffer where they are. The line start is looked up
  // afterwards, in the updated text.
  if (!WriteBackLine()) return false;
  DiscardLineBuffer();
  ShowCursorLine(LineStartOf(lineStart));
  RunState().cursorCell = uint8_t(std::clamp(cell, 0, kLineCells - 1));
  // Must follow ShowCursorLine, which sets the current line to be loaded.
  LoadCursorLine();
  return true;
}

bool GotoOffset(uint16_t offset) {
  LoadCursorLine();
  // The write can change the text, so the offset is limited and measured after it.
  if (!WriteBackLine()) return false;
  offset = std::min(offset, SessionTextLength());
  uint16_t start = LineStartOf(offset);
  uint16_t end = LineContentEnd(start);
  // An offset on the line end characters goes back to the end of the line's content.
  offset = std::min(offset, end);
  // The cell of the character: tabs laid out as the buffer does.
  int cell = 0;
  for (uint16_t p = start; p < offset; ++p)
    cell = SessionText()[p] == kTab ? (cell / kTabStop + 1) * kTabStop : cell + 1;
  return GotoLine(start, std::min(cell, kLineCells - 1));
}

void PlaceCursor() {
  const EditorRunState& run = RunState();
  pc::Regs r;
  // BIOS function 02h sets the cursor, row in DH and column in DL. The horizontal offset must
  // already fit the cursor cell, or the column falls outside the window.
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = uint16_t(((run.y1 + 1 + run.cursorRow) << 8) |
                  (run.x1 + run.cursorCell - run.horizontalOffset));
  Machine().interrupt(0x10, r);
}

void PlaceCursorOnStatus(int column) {
  const EditorRunState& run = RunState();
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = uint16_t((run.y1 << 8) | (run.x1 + column));
  Machine().interrupt(0x10, r);
}

void RefreshWindow() {
  // The order matters: the loaded line supplies the cursor row, and a sideways shift marks the
  // rows dirty before they are drawn. The cursor is placed last, with its final offset.
  LoadCursorLine();
  KeepCursorInViewHorizontally();
  DrawPendingRows(false);
  UpdateStatusLine(false);
  PlaceCursor();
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
// The numbers follow their labels directly: Line at 6 has five characters, so its number starts at
// 11.
constexpr int kLineNumberColumn = 11, kLineNumberWidth = 5;
constexpr int kColumnNumberColumn = 20, kColumnNumberWidth = 3;
constexpr int kFileNameColumn = 42, kFileNameMinimumWidth = 55;

// Counts line feeds up to the cursor line from the line start counted last;
// false when it gave way to a key (the count goes on from there later).
bool countLines(bool giveWay) {
  EditorRunState& run = RunState();
  uint16_t target = SessionWorkspace().currentLine;
  const uint8_t* text = SessionText();
  // Invariant: the counted number is 1 plus the line feeds before the counted start. If the text
  // has become shorter than that start, counting begins again at the first line.
  if (run.countedLineStart > SessionTextLength())
    run.countedLineStart = 0, run.countedLineNumber = 1;
  // Moving up subtracts the line feeds in between, without giving way to keys.
  if (run.countedLineStart > target) {
    run.countedLineNumber -=
        uint32_t(std::count(text + target, text + run.countedLineStart, uint8_t(10)));
    run.countedLineStart = target;
    return true;
  }
  while (run.countedLineStart < target) {
    if (giveWay && KeyWaiting()) return false;
    // The sum is formed in 32 bits: 64000 + 2048 would wrap in 16. A target of 5000 is reached
    // from 0 by way of 2048 and 4096.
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
  // The blanks wipe out digits left by a longer number, as when 100 becomes 99.
  s.resize(size_t(width), ' ');
  return s;
}

// The drive and the last part of the file name, upper-cased.
std::string shortFileName() {
  const EditorControl& e = SessionEditor();
  std::string name(e.fileName, strnlen(e.fileName, kFileNameBuffer));
  if (name.size() < 2) return pc::upperAscii(name);
  // The first two characters are taken as the drive: c:\text\a.txt gives C:A.TXT, and so does
  // c:a.txt.
  size_t slash = name.rfind('\\');
  std::string last = slash == std::string::npos ? name.substr(2) : name.substr(slash + 1);
  return pc::upperAscii(name.substr(0, 2) + last);
}

void drawWholeStatusLine() {
  const EditorWorkspace& ws = SessionWorkspace();
  const EditorControl& e = SessionEditor();
  uint8_t attribute = ws.attributes.status;
  int width = ws.run.textWidth;
  // The blanks also erase the two numbers, which UpdateStatusLine then writes again.
  StatusText(0, std::string(size_t(width), ' '), attribute);
  for (const StatusColumn& label : kStatusLabels)
    if ((!label.option || (e.options & label.option)) && width >= label.minimumWidth)
      StatusText(label.column, label.text, attribute);
  if (width >= kFileNameMinimumWidth) StatusText(kFileNameColumn, shortFileName(), attribute);
}

}  // namespace

void StatusText(int column, std::string_view text, uint8_t attribute) {
  const EditorWorkspace& ws = SessionWorkspace();
  for (size_t i = 0; i < text.size(); ++i) {
    int at = column + int(i);
    // Characters outside the window width are skipped one by one, so a text starting left of it
    // still shows its remainder.
    if (at < 0 || at >= ws.run.textWidth) continue;
    PutScreenCell(ws, ws.run.x1 + at, ws.run.y1, uint8_t(text[i]), attribute);
  }
}

void ClearStatusLine() {
  const EditorWorkspace& ws = SessionWorkspace();
  // Leaves the dirty flag alone: the usual status line returns once a redraw is requested.
  StatusText(0, std::string(ws.run.textWidth, ' '), ws.attributes.text);
}

void RequestStatusRedraw() {
  RunState().statusDirty = true;
}

void UpdateStatusLine(bool giveWay) {
  EditorRunState& run = RunState();
  const EditorWorkspace& ws = SessionWorkspace();
  if (run.statusDirty) {
    drawWholeStatusLine();
    run.statusDirty = false;
    // Lines and columns count from 1, so 0 matches neither and both numbers are rewritten.
    run.shownLine = run.shownColumn = 0;
  }
  uint32_t column = uint32_t(run.cursorCell) + 1;
  if (column != run.shownColumn) {
    StatusText(kColumnNumberColumn, leftAligned(column, kColumnNumberWidth), ws.attributes.status);
    run.shownColumn = column;
  }
  // If the count gives way to a key, the old line number stays on the screen until a later call
  // finishes it.
  if (!countLines(giveWay)) return;
  if (run.countedLineNumber != run.shownLine) {
    StatusText(kLineNumberColumn, leftAligned(run.countedLineNumber, kLineNumberWidth),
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
    // Byte 255 followed by 1 to 4 selects the text, status, block or message colour and takes no
    // cell; any other 255 is written as a character. Column and row count from 1.
    if (c == 255 && i + 1 < text.size() && text[i + 1] >= 1 && text[i + 1] <= 4) {
      attribute = set[text[++i] - 1];
      continue;
    }
    PutScreenCell(ws, at++, row - 1, c, attribute);
  }
}

}  // namespace quillo
