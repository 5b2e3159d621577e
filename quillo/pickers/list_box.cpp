/*
 * Runs a framed list from which one entry is chosen, and sorts such lists in place. ListBox draws,
 * reads a key, moves the selection or the first shown row, and then has settle bring both back
 * into range before the next draw. That is why the paging branches do no checks of their own. The
 * selection and first row are the caller's own variables, so they are current on every return.
 * SortEntries is a separate quicksort that shares no state with the box.
 */
#include "quillo/pickers/list_box.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "quillo/strings.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"

namespace quillo {
namespace {

constexpr uint16_t kCtrlHome = 0x7700, kCtrlEnd = 0x7500, kCtrlPgUp = 0x8400, kCtrlPgDn = 0x7600;

bool Selectable(const ListEntry& e) {
  return e[0] != kUnselectable;
}

class Box {
 public:
  Box(std::span<const ListEntry> entries, const ListBoxLayout& layout, int& selected, int& top)
      : entries_(entries), layout_(layout), selected_(selected), top_(top) {}

  int count() const { return int(entries_.size()); }

  // Keeps the selection on an entry and in view.
  void settle(int direction) {
    const int n = count();
    selected_ = std::clamp(selected_, 1, std::max(n, 1));
    // Steps off unselectable entries in the direction of the last movement; the count of tries
    // bounds the walk.
    for (int tries = 0; n > 0 && tries < n && !Selectable(entry(selected_)); ++tries) {
      int next = selected_ + direction;
      if (next < 1 || next > n) break;
      selected_ = next;
    }
    const int height = std::max(layout_.height, 1);
    // The last page stays full: 30 entries at height 10 allow a first row of 21 at most. The two
    // lines below then move the view just far enough to show the selection.
    top_ = std::clamp(top_, 1, std::max(n - height + 1, 1));
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + height) top_ = selected_ - height + 1;
  }

  void moveBy(int step) {
    const int from = selected_;
    // Searches with a local position, so the selection stays put when no selectable entry lies
    // that way.
    int at = selected_ + step;
    while (at >= 1 && at <= count() && !Selectable(entry(at))) at += step > 0 ? 1 : -1;
    if (at >= 1 && at <= count())
      selected_ = at;
    else
      selected_ = from;
  }

  void seekLetter(char letter) {
    const int n = count();
    for (int k = 1; k <= n; ++k) {
      // Starts after the selection and wraps round, reaching the selection itself last: with 5
      // entries and 4 selected the order is 5, 1, 2, 3, 4. Repeating a letter therefore steps
      // through its entries.
      int at = (selected_ - 1 + k) % n + 1;
      const ListEntry& e = entry(at);
      if (!Selectable(e)) continue;
      std::string_view text = e.view();
      size_t first = text.find_first_not_of(' ');
      if (first != std::string_view::npos && UpperCaseChar(text[first]) == letter) {
        selected_ = at;
        return;
      }
    }
  }

  void draw(std::string_view title, std::string_view heading, const ListBoxColours& colours) {
    const int height = layout_.height, width = layout_.width, n = count();
    int marks = scrollMark::none;
    if (top_ > 1) marks |= scrollMark::up;
    if (top_ + height - 1 < n) marks |= scrollMark::down;
    // Scales the selection to the frame's height: entry 16 of 30 at height 10 gives 15 / 30 * 11 =
    // 5.5, rounded to 6, so 7. The first entry gives 1.
    const int thumb = n > 0 ? int(std::lround(double(selected_ - 1) / n * (height + 1))) + 1 : 1;
    FramedWindow(title, false, 2, colours.border, layout_.column, layout_.row, width, height + 1,
                 marks, thumb);
    const int x = layout_.column + 1, y = layout_.row + 1;
    PutText(colours.heading, x, y, PadRight(heading.substr(0, width), width).view());
    for (int r = 0; r < height; ++r) {
      const int at = top_ + r;
      std::string line;
      if (at <= n) line = std::string(entry(at).view());
      if (!line.empty() && line[0] == kUnselectable) line[0] = ' ';
      // Cuts long entries and blanks the rest of the row, including rows past the last entry.
      line.resize(width, ' ');
      PutText(at == selected_ ? colours.cursor : colours.text, x, y + 1 + r, line);
    }
    HideCursor();
  }

 private:
  const ListEntry& entry(int at) const { return entries_[at - 1]; }

  std::span<const ListEntry> entries_;
  // Held by reference, so the layout must outlive the box.
  const ListBoxLayout& layout_;
  int& selected_;
  int& top_;
};

}  // namespace

int ListBox(int& selected, int& top, std::string_view extraKeys, std::string_view title,
            std::string_view heading, std::span<const ListEntry> entries,
            const ListBoxLayout& layout, const ListBoxColours& colours) {
  Box box(entries, layout, selected, top);
  box.settle(1);
  const bool drawOnly = extraKeys.size() == 1 && extraKeys[0] == '\0';
  for (;;) {
    box.draw(title, heading, colours);
    if (drawOnly) return 0;
    const uint16_t code = ReadKeyCode();
    const uint8_t ch = uint8_t(code), scan = uint8_t(code >> 8);
    const int height = layout.height;
    // Tells settle which way to leave an unselectable entry; keys that move towards the start or
    // land on the last entry shown set -1.
    int direction = 1;
    if (code == key::enter) return 0;
    if (code == key::esc) return -1;
    // Extra keys come before the movement keys, so a caller can take over a key such as PgDn.
    if (ch == 0 && scan != 0) {
      if (size_t at = extraKeys.find(char(scan)); at != std::string_view::npos) return int(at + 1);
    }
    if (UpperCaseChar(char(ch)) >= 'A' && UpperCaseChar(char(ch)) <= 'Z') {
      box.seekLetter(UpperCaseChar(char(ch)));
    } else if (code == key::up) {
      box.moveBy(-1);
    } else if (code == key::down) {
      box.moveBy(1);
    } else if (code == key::pgUp) {
      selected -= height - 1;
      top -= height;
      direction = -1;
    } else if (code == key::pgDn) {
      // One less than a page, so one row carries over: in a long list at height 10, first row 1
      // and selection 1 become 11 and 10, and settle pulls the first row back to 10.
      selected += height - 1;
      top += height;
    } else if (code == key::home || code == kCtrlPgUp) {
      selected = 1;
    } else if (code == key::end || code == kCtrlPgDn) {
      selected = box.count();
      direction = -1;
    } else if (code == kCtrlHome) {
      selected = top;
    } else if (code == kCtrlEnd) {
      selected = std::min(top + height - 1, box.count());
      direction = -1;
    }
    box.settle(direction);
  }
}

void SortEntries(std::span<ListEntry> entries, int first, int last) {
  while (first < last) {
    // A copy, because the swaps below may move the entry it was taken from.
    const ListEntry pivot = entries[(first + last) / 2];
    int i = first, j = last;
    while (i <= j) {
      while (entries[i].view() < pivot.view()) ++i;
      while (pivot.view() < entries[j].view()) --j;
      // Entries equal to the pivot are swapped too, so both indices advance and the loop ends.
      if (i <= j) std::swap(entries[i++], entries[j--]);
    }
    // Recurse into the smaller side, loop on the larger: the depth stays small.
    if (j - first < last - i) {
      SortEntries(entries, first, j);
      first = i;
    } else {
      SortEntries(entries, i, last);
      last = j;
    }
  }
}

}  // namespace quillo
