/*
 * Draws the frame of a page from the viewer state, with the title built by FrameTitle and the
 * scroll marks and thumb worked out from the page's place in its category.
 */
#include "quillo/viewer/page_frame.h"

#include "quillo/ui/framed_window.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

constexpr uint8_t kLastDisplayModeByte = 30;

}  // namespace

String FrameTitle(uint16_t page) {
  const ViewerState& v = TheViewer();
  std::string_view title = v.title.view();
  if (!title.empty() && uint8_t(title[0]) <= kLastDisplayModeByte) title.remove_prefix(1);
  if (!v.categoryNames) return String(title);
  String shown(" ");
  shown.append(v.categoryName[CategoryOfPage(page) - 1].view());
  shown.append(". ");
  shown.append(title);
  if (!shown.view().ends_with(' ')) shown.append(' ');
  return shown;
}

void DrawPageFrame(uint16_t page) {
  const ViewerState& v = TheViewer();
  if (!v.stacking) RestoreOutside(v.window);
  const uint8_t category = CategoryOfPage(page);
  const int first = FirstPageOf(category), last = LastPageOf(category);
  const int height = v.window.InnerHeight();
  int marks = scrollMark::none;
  if (page > first) marks |= scrollMark::up;
  if (page < last) marks |= scrollMark::down;
  int thumb = 0;
  if (last > first) {
    int span = last - first;
    // Adding span rounds to the nearest row: page 2 of pages 1 to 5 at height 10 gives 24 / 8 + 1
    // = 4. A category of one page skips this, which avoids a division by zero.
    thumb = (2 * (page - first) * height + span) / (2 * span) + 1;
  }
  FramedWindow(FrameTitle(page).view(), false, v.borderStyle, v.borderColour, v.window.x1,
               v.window.y1, v.window.InnerWidth(), height, marks, thumb);
}

}  // namespace quillo::viewer
