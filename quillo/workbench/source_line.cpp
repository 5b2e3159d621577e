/*
 * Cuts single lines out of the editor's text and draws them with their in-text directives applied.
 * RenderSourceLine eats the line from the left, one tilde at a time, and passes the screen column
 * from one Draw call to the next. TextLineAt finds where a line ends and where the next begins;
 * CurrentLine first walks back from the cursor to the line's start.
 */
#include "quillo/workbench/source_line.h"

#include <algorithm>

#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/workbench/shell_state.h"

namespace quillo {
namespace {

constexpr int kPanelTop = 22, kPanelMiddle = 23, kPanelBottom = 24, kLastColumn = kScreenColumns;
constexpr std::string_view kSummary =
    " In-text directives:    ~(Categ[,Page])..text..~    ~C(#[,#m])    !!(TextMem)";
constexpr std::string_view kRuler =
    " ....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+... ";

// Writes text from `column` on, never past column 80; returns the column after it.
int Draw(uint8_t colour, int column, int row, std::string_view text) {
  if (column > kLastColumn) return column;
  text = text.substr(0, size_t(kLastColumn - column + 1));
  PutText(colour, column, row, text);
  return column + int(text.size());
}

}  // namespace

void RenderSourceLine(std::string_view line, uint8_t row) {
  const bool framed = Shell().framed;
  const int screenRow = row == 0 ? kPanelMiddle : row;
  int column = framed ? 2 : 1;
  const uint8_t panel = Colour(Role::commandHelp);
  if (!line.empty() && line[0] == '!') {
    // A line starting with "!" is drawn whole in the header colour. For row 0 nothing is drawn, so
    // the panel keeps what it showed.
    if (row > 0)
      Draw(Colour(Role::editorHeader), column, screenRow,
           PadRight(line.substr(0, framed ? 77 : 79), framed ? 77 : 79).view());
    return;
  }
  if (row == 0 && !framed) return;
  if (row == 0) {
    Draw(panel, 1, kPanelTop, PadRight(kSummary, kScreenColumns).view());
    Draw(panel, 1, kPanelMiddle, " ");
    Draw(panel, kLastColumn, kPanelMiddle, " ");
    Draw(panel, 1, kPanelBottom, kRuler);
  }

  const uint8_t text = Colour(Role::editorText), highlight = Colour(Role::editorHighlight);
  uint8_t colour = text;
  bool inLink = false;
  std::string rest(line);
  // In "See ~(Files,3)the list~ now", "See " is drawn plain, "(Files,3)" is dropped, "the list" is
  // highlighted, and the second tilde turns " now" plain again.
  for (size_t tilde; (tilde = rest.find('~')) != std::string::npos;) {
    column = Draw(colour, column, screenRow, std::string_view(rest).substr(0, tilde));
    rest.erase(0, tilde + 1);
    colour = text;
    inLink = false;
    const char next = rest.empty() ? '\0' : UpperCaseChar(rest[0]);
    if (next == '(' || next == 'C' || rest.empty()) {
      const size_t close = rest.find(')');
      // Without a closing parenthesis the rest of the line belongs to the directive and is not
      // shown.
      rest.erase(0, close == std::string::npos ? rest.size() : close + 1);
      if (next == '(') {
        colour = highlight;
        inLink = true;
        // A bracketed part right after the link's target is dropped too, but only with something
        // inside: "[]" stays as text.
        if (!rest.empty() && rest[0] == '[')
          if (size_t bracket = rest.find(']'); bracket != std::string::npos && bracket >= 2)
            rest.erase(0, bracket + 1);
      }
    }
  }
  column = Draw(colour, column, screenRow, rest);
  // A link still open at the end of the line carries its highlight on to column 80.
  const uint8_t fill = inLink ? highlight : row > 0 ? Colour(Role::editorHeader) : panel;
  if (column <= kLastColumn)
    Draw(fill, column, screenRow, std::string(size_t(kLastColumn - column + 1), ' '));
}

// For "ab\r\ncd", start 0 gives "ab" and next 4; start 4 gives "cd" and next 7. The result points
// into the editor's buffer, so it must be used before the text changes.
std::string_view TextLineAt(const EditorControl& editor, uint16_t start, uint32_t& next) {
  const std::string_view text(reinterpret_cast<const char*>(editor.text), editor.textLength);
  start = std::min(start, editor.textLength);
  const size_t lineFeed = text.find('\n', start);
  if (lineFeed == std::string_view::npos) {
    // One past textLength tells "no more lines" from an empty last line. It needs 32 bits, as
    // 65535 + 1 would wrap to 0 in 16.
    next = uint32_t(text.size()) + 1;
    return text.substr(start);
  }
  next = uint32_t(lineFeed) + 1;
  size_t end = lineFeed;
  // The test against start keeps an empty line from reaching back before its own beginning.
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

std::string CurrentLine(const EditorControl& editor) {
  if (editor.text == nullptr) return {};
  uint16_t start = std::min(editor.cursorOffset, editor.textLength);
  while (start > 0 && editor.text[start - 1] != '\n') --start;
  uint32_t next = 0;
  return std::string(TextLineAt(editor, start, next));
}

}  // namespace quillo
