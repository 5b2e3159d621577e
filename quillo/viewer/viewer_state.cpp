/*
 * Holds the viewer's single state object and the small operations on it that the loop, search and
 * visits share. Page ranges are worked out from the table of first pages and the header's counts,
 * so they mean something only once a file has been opened. The history is a ring whose position
 * points at the newest entry: PushHistory moves on and then writes, Back reads and then moves
 * back.
 */
#include <algorithm>

#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

ViewerState& TheViewer() {
  static ViewerState state;
  return state;
}

// Assigns into the same object, so references from TheViewer stay valid but see the starting
// values.
void ResetViewer() {
  TheViewer() = ViewerState{};
}

uint16_t FirstPageOf(uint8_t category) {
  const ViewerState& v = TheViewer();
  if (category < 1 || category > v.header.categoryCount) return 1;
  return v.firstPage[category - 1];
}

// A category ends just before the next one starts. With first pages 1, 5, 9 and 12 pages in all,
// category 1 ends at 4 and category 3 at 12. The 1-based number used as an index already points at
// the next category.
uint16_t LastPageOf(uint8_t category) {
  const ViewerState& v = TheViewer();
  if (category < 1 || category > v.header.categoryCount) return 1;
  if (category == v.header.categoryCount) return v.header.pageCount;
  return uint16_t(v.firstPage[category] - 1);
}

uint8_t CategoryOfPage(uint16_t page) {
  const ViewerState& v = TheViewer();
  uint8_t found = 1;
  for (uint8_t c = 1; c <= v.header.categoryCount; ++c)
    if (v.firstPage[c - 1] <= page) found = c;
  return found;
}

void PushHistory() {
  ViewerState& v = TheViewer();
  // After entry 20 comes entry 1, so a full ring loses its oldest place.
  v.historyPosition = v.historyPosition >= v.history.size() ? 1 : uint8_t(v.historyPosition + 1);
  uint8_t link = v.page >= 1 && v.page <= hlp::maxPages ? v.selectedLink[v.page - 1] : 1;
  v.history[v.historyPosition - 1] = {v.category, v.page, link};
}

void Back() {
  ViewerState& v = TheViewer();
  const HistoryEntry entry = v.history[v.historyPosition - 1];
  if (entry.page == 0) return;
  // The position moves even if the entry is then refused, so the next Back tries an older one.
  v.historyPosition =
      v.historyPosition <= 1 ? uint8_t(v.history.size()) : uint8_t(v.historyPosition - 1);
  if (entry.category < 1 || entry.category > v.header.categoryCount) return;
  if (entry.page > v.header.pageCount) return;
  v.category = entry.category;
  v.page = entry.page;
  v.selectedLink[entry.page - 1] = entry.link;
}

void PromptRow(int row, int column, std::string_view text) {
  const uint8_t colour = TheViewer().cursorColour;
  column = std::clamp(column, 1, kScreenColumns);
  // Padding to the screen edge is what clears the rest of the row.
  PutText(colour, column, row, PadRight(text, size_t(kScreenColumns - column + 1)));
  // The full-screen window, the colour and the cursor behind the text stay set for the input that
  // follows; a caller that needs its own back must save them.
  Window(1, 1, kScreenColumns, kScreenRows);
  SetTextAttr(colour);
  GotoXY(std::min(column + int(text.size()), kScreenColumns), row);
}

bool MonoColours() {
  return TheViewer().mono || IsMonoEquipment();
}

void SaveViewerScreen() {
  SaveRows(TheViewer().screen, 1, kScreenRows);
}

void RestoreViewerScreen() {
  RestoreRows(TheViewer().screen, 1, kScreenRows);
}

void RestoreOutside(const HelpWindow& w) {
  RestoreRowsAround(TheViewer().screen, 1, kScreenRows, w.x1, w.y1, w.x2, w.y2);
}

}  // namespace quillo::viewer
