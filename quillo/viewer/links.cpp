#include "quillo/viewer/links.h"

#include <algorithm>

#include "quillo/machine.h"
#include "quillo/strings.h"
#include "quillo/ui/screen.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

const LinkPosition& At(int link) {
  return TheViewer().links[size_t(link - 1)];
}

void Recolour(int link, uint8_t attribute) {
  const ViewerState& v = TheViewer();
  if (link < 1 || link > v.linkCount) return;
  const LinkPosition& l = At(link);
  if (l.row < 1 || l.row > v.window.InnerHeight()) return;
  const uint16_t segment = VideoSegment();
  for (int k = 0; k < l.length; ++k) {
    int column = l.column + k;
    if (column < 1 || column > v.window.InnerWidth()) continue;
    Machine().memory().setByte(
        segment, uint16_t(CellOffset(v.window.x1 + column, v.window.y1 + l.row) + 1), attribute);
  }
}

bool HasLetter(int link, char capital) {
  return At(link).text.view().find(capital) != std::string_view::npos;
}

}  // namespace

int SelectedLink() {
  const ViewerState& v = TheViewer();
  if (v.linkCount == 0 || v.page < 1 || v.page > hlp::maxPages) return 0;
  return std::clamp<int>(v.selectedLink[v.page - 1], 1, v.linkCount);
}

void SelectLink(int link) {
  ViewerState& v = TheViewer();
  int old = SelectedLink();
  if (old == 0 || link < 1 || link > v.linkCount || link == old) return;
  v.selectedLink[v.page - 1] = uint8_t(link);
  Recolour(old, v.highlightColour);
  Recolour(link, v.cursorColour);
}

int LinkWithLetter(char letter) {
  const int count = TheViewer().linkCount, selected = SelectedLink();
  if (count <= 1) return selected;
  const char capital = UpperCaseChar(letter);
  for (int l = selected + 1; l <= count; ++l)
    if (HasLetter(l, capital)) return l;
  for (int l = 1; l <= selected; ++l)
    if (HasLetter(l, capital)) return l;
  return selected;
}

// Down: the first link on a lower row, then along that row while the next
// link starts at or left of the column we came from.
int LinkBelow() {
  const int count = TheViewer().linkCount, selected = SelectedLink();
  if (selected == 0) return 0;
  const int row = At(selected).row, column = At(selected).column;
  int l = selected + 1;
  while (l <= count && At(l).row <= row) ++l;
  if (l > count) return selected;
  while (l < count && At(l + 1).row == At(l).row && At(l + 1).column <= column) ++l;
  return l;
}

// Up: the nearest link on a higher row, then back along that row while the
// link before it starts at or right of the column we came from.
int LinkAbove() {
  const int selected = SelectedLink();
  if (selected == 0) return 0;
  const int row = At(selected).row, column = At(selected).column;
  int l = selected - 1;
  while (l >= 1 && At(l).row >= row) --l;
  if (l < 1) return selected;
  while (l > 1 && At(l - 1).row == At(l).row && At(l - 1).column >= column) --l;
  return l;
}

}  // namespace quillo::viewer
