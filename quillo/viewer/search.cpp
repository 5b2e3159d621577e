/*
 * Looks for a text in the pages after the current one, up to the last page and without wrapping
 * round. Find asks for the text and stores it, while FindNext takes the stored one; both hand over
 * to Search, which loads page after page into the shared page buffer and tests it with
 * BodyContains. Row 1 is saved before a prompt touches it and put back at the end.
 */
#include "quillo/viewer/search.h"

#include <algorithm>
#include <string>

#include "quillo/ui/keyboard.h"
#include "quillo/ui/line_input.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

// What the viewer reads of a page body at a time, and what it keeps of the
// text examined so far when it takes the next piece.
constexpr size_t kPieceSize = 225;
// The stored search text holds at most 30 characters, so a match split between two pieces has at
// most 29 of them in the earlier piece.
constexpr size_t kCarriedOver = 30;
constexpr int kMaxFindWidth = 30;

std::span<const uint8_t> LoadedBody() {
  const ViewerState& v = TheViewer();
  return std::span<const uint8_t>(v.body).first(std::min<size_t>(v.bodyLength, v.body.size()));
}

// Searches the pages after the current one; the row 1 messages stay for the
// caller to clear.
void Search() {
  ViewerState& v = TheViewer();
  if (v.searchText.empty()) return;
  std::string shown = " Searching: " + v.searchText.str();
  PromptRow(1, 2, shown);
  const String wanted = UpperCase(v.searchText.view());
  uint16_t found = 0;
  for (int page = v.page + 1; page <= v.header.pageCount; ++page) {
    if (!LoadPage(uint16_t(page))) return;  // LoadPage has reported it; the viewer leaves
    if (BodyContains(LoadedBody(), wanted.view())) {
      found = uint16_t(page);
      break;
    }
  }
  if (found) {
    // PushHistory records the current category and page, so it has to run before both are changed.
    PushHistory();
    v.page = found;
    v.category = CategoryOfPage(found);
  }
  // After a miss the buffer holds the last page examined, so the current page is loaded again.
  if (!LoadPage(v.page)) return;
  if (!found) {
    PromptRow(1, 1, " Not found. <ESC>");
    WaitForEsc();
    v.stacking = true;
  }
}

}  // namespace

bool BodyContains(std::span<const uint8_t> body, std::string_view upperText) {
  if (upperText.empty()) return false;
  std::string examined;
  for (size_t at = 0; at < body.size(); at += kPieceSize) {
    std::span<const uint8_t> piece = body.subspan(at, std::min(kPieceSize, body.size() - at));
    for (uint8_t b : piece) examined += UpperCaseChar(char(b));
    if (examined.find(upperText) != std::string::npos) return true;
    if (examined.size() > kCarriedOver) examined.erase(0, examined.size() - kCarriedOver);
  }
  return false;
}

bool OnValidPage() {
  const ViewerState& v = TheViewer();
  return v.open && v.page >= 1 && v.page <= v.header.pageCount;
}

bool InputOnRow(int column, std::string_view prompt, String& text, size_t width) {
  // PromptRow changes the window, the attribute and the cursor, so the three are noted before it
  // runs.
  const TextWindow window = CurrentWindow();
  const uint8_t attribute = TextAttr();
  const ScreenPlace cursor = CursorOnScreen();
  PromptRow(1, column, prompt);
  Window(1, 1, kScreenColumns, kScreenRows);
  GotoXY(column + int(prompt.size()), 1);
  SetTextAttr(TheViewer().cursorColour);
  bool accepted = LineInput(text, std::max<size_t>(width, 1));
  SetWindow(window);
  SetTextAttr(attribute);
  SetCursorOnScreen(cursor);
  return accepted;
}

void WaitForEsc() {
  while (ReadKeyCode() != key::esc) {
  }
}

void Find() {
  if (!OnValidPage()) return;
  ViewerState& v = TheViewer();
  SavedScreen row1;
  SaveRows(row1, 1, 1);
  // A window from column 10 to 40 gives 40 - 10 - 12 = 18 characters; a very narrow one still gets
  // 1.
  const int width = std::clamp(v.window.x2 - v.window.x1 - 12, 1, kMaxFindWidth);
  // The input edits a copy, so giving up leaves the stored text as it was.
  String text(v.searchText.view());
  if (InputOnRow(2, " Find: ", text, size_t(width))) {
    v.searchText = pc::BoundedString<30>(text.view());
    Search();
  }
  RestoreRows(row1, 1, 1);
}

void FindNext() {
  if (!OnValidPage()) return;
  SavedScreen row1;
  SaveRows(row1, 1, 1);
  Search();
  RestoreRows(row1, 1, 1);
}

}  // namespace quillo::viewer
