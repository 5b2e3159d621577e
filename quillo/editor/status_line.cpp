// The status line: line and column numbers, modes and file name, and the
// line counting behind the line number.
#include <algorithm>
#include <cstring>
#include <string>

#include "quillo/editor/editor_display.h"
#include "quillo/editor/editor_session.h"
#include "quillo/editor/screen_output.h"
#include "quillo/editor/session_control.h"

namespace quillo {

namespace {

constexpr uint16_t kCountChunk = 2048;  // bytes counted between two looks at the keyboard

// One fixed label: `option` picks the mode it belongs to, and `minimumWidth` keeps it off windows
// too narrow for it.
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
// The number follows "Line " at columns 6 to 10. Five places are enough, because text offsets are
// 16 bits wide.
constexpr int kLineNumberColumn = 11, kLineNumberWidth = 5;
constexpr int kColumnNumberColumn = 20, kColumnNumberWidth = 3;
constexpr int kFileNameColumn = 42, kFileNameMinimumWidth = 55;

// Counts line feeds up to the cursor line from the line start counted last;
// false when it gave way to a key (the count goes on from there later).
bool countLines(bool giveWay) {
  // The pair countedLineStart and countedLineNumber keeps one rule: the number is 1 plus the line
  // feeds before the offset. Whoever changes one must change the other with it.
  EditorRunState& run = runState();
  uint16_t target = sessionWorkspace().currentLine;
  const uint8_t* text = sessionText();
  if (run.countedLineStart > sessionTextLength())
    run.countedLineStart = 0, run.countedLineNumber = 1;
  // Going up, the line feeds between the cursor line and the old place are subtracted in one go,
  // without looking at the keyboard.
  if (run.countedLineStart > target) {
    run.countedLineNumber -=
        uint32_t(std::count(text + target, text + run.countedLineStart, uint8_t(10)));
    run.countedLineStart = target;
    return true;
  }
  // Progress is stored after each chunk, so a count that gave way resumes there. A target of 5000
  // from 0 is reached through 2048 and 4096; these stops may lie inside a line.
  while (run.countedLineStart < target) {
    if (giveWay && keyWaiting()) return false;
    // The sum is taken in 32 bits: 64000 + 2048 would wrap to 512 in 16 bits, and the loop would
    // go backwards.
    uint16_t to =
        uint16_t(std::min<uint32_t>(target, uint32_t(run.countedLineStart) + kCountChunk));
    run.countedLineNumber +=
        uint32_t(std::count(text + run.countedLineStart, text + to, uint8_t(10)));
    run.countedLineStart = to;
  }
  return true;
}

// The trailing spaces wipe out the digits of a longer number shown before.
std::string leftAligned(uint32_t n, int width) {
  std::string s = std::to_string(n);
  s.resize(size_t(width), ' ');
  return s;
}

// The drive and the last part of the file name, upper-cased.
std::string shortFileName() {
  const EditorControl& e = sessionEditor();
  // strnlen stops at the buffer's end, should the name fill it without a zero byte.
  std::string name(e.fileName, strnlen(e.fileName, kFileNameBuffer));
  if (name.size() < 2) return pc::upperAscii(name);
  // "C:\DOCS\A.TXT" becomes "C:A.TXT". Without a backslash, what follows the first two characters
  // is taken.
  size_t slash = name.rfind('\\');
  std::string last = slash == std::string::npos ? name.substr(2) : name.substr(slash + 1);
  return pc::upperAscii(name.substr(0, 2) + last);
}

// Blanks the row before drawing, so labels of modes now switched off disappear. The numbers are
// left to updateStatusLine.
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
    // Columns count from the window's left edge; cells outside its width are skipped, so callers
    // need not shorten their text.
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
    // Lines and columns count from 1, so 0 matches neither and both numbers are written again on
    // the blanked row.
    run.shownLine = run.shownColumn = 0;
  }
  uint32_t column = uint32_t(run.cursorCell) + 1;
  if (column != run.shownColumn) {
    statusText(kColumnNumberColumn, leftAligned(column, kColumnNumberWidth), ws.attributes.status);
    run.shownColumn = column;
  }
  // The column is already up to date here. When the count gives way, the old line number stays on
  // the screen until a later call finishes it.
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
  // `column` and `row` count from 1, screen cells from 0. Unlike statusText, this writes at screen
  // positions and does not clip to the window.
  int at = column - 1;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = uint8_t(text[i]);
    // Byte 255 followed by 1 to 4 selects an entry of `set` and takes no cell: 255, 2 switches to
    // the status attribute. A 255 followed by anything else is drawn as a character.
    if (c == 255 && i + 1 < text.size() && text[i + 1] >= 1 && text[i + 1] <= 4) {
      attribute = set[text[++i] - 1];
      continue;
    }
    putScreenCell(ws, at++, row - 1, c, attribute);
  }
}

}  // namespace quillo
