// The vertical menu: the rows of the menu rectangle are the choices, each
// chosen by its first hot character or by moving the bar with the arrows.
#include <algorithm>
#include <array>

#include "loader/menu.h"
#include "loader/menu_highlight.h"
#include "loader/menu_key.h"
#include "loader/menu_kinds.h"
#include "loader/screen_model.h"

namespace mirtax {

namespace {

constexpr int kMostWordCharacters = 13;

// Keeps one hot key and its column per screen row, filled once by the constructor; run then reads
// keys until a row is chosen or the menu is escaped. Row numbers index both tables directly, and
// kNoChoice marks a row without a choice.
class VerticalMenu {
 public:
  // The columns are clamped here, but the rows are not: subtracting the shift can take the top
  // below row 1, so the loops over the rectangle's rows limit them themselves.
  explicit VerticalMenu(const MenuDescription& menu)
      : bar_(menu.barAttribute),
        top_(menu.top - switches().shift),
        bottom_(menu.bottom - switches().shift),
        left_(std::clamp<int>(menu.left, 1, textColumns)),
        right_(std::clamp<int>(menu.right, 1, textColumns)) {
    buildHotKeys();
  }

  void run(uint8_t workingFlags) {
    current_ = startRow(menuSwitches().preselected);
    showBar(current_);
    int chosen = 0;
    bool escaped = false;
    while (chosen == 0 && !escaped) {
      MenuKey key = readMenuKey(MenuKind::vertical, workingFlags, hotKeys_[current_]);
      if (key.escape)
        escaped = true;
      else if (key.enter || key.code == kNoChoice)
        chosen = current_;
      else if (key.code == kKeyDown)
        moveTo(nextRowDown());
      else if (key.code == kKeyUp)
        moveTo(nextRowUp());
      else
        chosen = rowOfHotKey(key.code);
    }
    // The bar still marks the current row, and a hot key may have chosen another. It is hidden
    // here so that the next show takes effect, and then stays on the chosen row after the return.
    bar_.hide();
    if (escaped) {
      returnEscape();
      return;
    }
    showBar(chosen);
    returnChoice(choiceOf(chosen));
  }

 private:
  bool hasChoice(int row) const { return hotKeys_[size_t(row)] != kNoChoice; }

  // Rows 1-25; a row inside the rectangle takes its first hot character.
  void buildHotKeys() {
    hotKeys_.fill(kNoChoice);
    for (int row = std::max(top_, 1); row <= std::min(bottom_, textRows); ++row) {
      for (int column = left_; column <= right_; ++column) {
        uint8_t c = screenCharacter(row, column);
        if (!isHotCharacter(c)) continue;
        hotKeys_[size_t(row)] = upperMenuChar(c);
        hotColumns_[size_t(row)] = uint8_t(column);
        break;
      }
    }
    firstSelectable_ = 1;
    // Both searches leave out row 25, so the arrows wrap to a choice in rows 1 to 24, or to row 1
    // or 24 when those rows hold none.
    for (int row = 1; row <= textRows - 1; ++row)
      if (hasChoice(row)) {
        firstSelectable_ = row;
        break;
      }
    lastSelectable_ = textRows - 1;
    for (int row = textRows - 1; row >= 1; --row)
      if (hasChoice(row)) {
        lastSelectable_ = row;
        break;
      }
  }

  // Counts choices from the top: with choices on rows 3, 5 and 8, a preselected 2 gives row 5, and
  // 9 stops at the last one, row 8. Zero or less gives the first.
  int startRow(int preselected) const {
    if (preselected <= 0) return firstSelectable_;
    int counted = 0;
    for (int row = 1;; ++row) {
      if (hasChoice(row) && ++counted == preselected) return row;
      if (row >= lastSelectable_) return row;
    }
  }

  int nextRowDown() const {
    int last = std::min(bottom_, textRows);
    for (int row = current_ + 1; row <= last; ++row)
      if (hasChoice(row)) return row;
    return firstSelectable_;
  }

  int nextRowUp() const {
    int first = std::max(top_, 1);
    for (int row = current_ - 1; row >= first; --row)
      if (hasChoice(row)) return row;
    return lastSelectable_;
  }

  // The result 0 means no row and keeps the loop in run going. When two rows share a hot key, the
  // upper one wins.
  int rowOfHotKey(uint8_t code) const {
    for (int row = 1; row <= textRows; ++row)
      if (hotKeys_[size_t(row)] == code) return row;
    return 0;
  }

  void moveTo(int row) {
    bar_.hide();
    current_ = row;
    showBar(row);
  }

  void showBar(int row) {
    BarPlace place;
    place.row = row;
    place.left = place.saveLeft = place.referenceColumn = left_;
    place.right = place.saveRight = right_;
    bar_.show(place);
  }

  MenuChoice choiceOf(int row) const {
    MenuChoice choice;
    // The ordinal counts choices, not rows: with choices on rows 3, 5 and 8, row 8 is number 3.
    for (int r = 1; r <= row; ++r)
      if (hasChoice(r)) ++choice.ordinal;
    choice.hotKey = hotKeys_[size_t(row)];
    if (!hasChoice(row)) return choice;
    // The word runs from the hot character to the next blank; a word of 14
    // characters or more comes back as its first 13.
    for (int column = hotColumns_[size_t(row)]; column <= textColumns; ++column) {
      uint8_t c = screenCharacter(row, column);
      if (c == ' ' || choice.word.size() == kMostWordCharacters) break;
      choice.word.append(char(upperMenuChar(c)));
    }
    return choice;
  }

  HighlightBar bar_;
  int top_, bottom_, left_, right_;
  std::array<uint8_t, textRows + 1> hotKeys_{};  // index 0 unused
  std::array<uint8_t, textRows + 1> hotColumns_{};
  int firstSelectable_ = 1, lastSelectable_ = textRows - 1;
  int current_ = 1;
};

}  // namespace

void runVerticalMenu(const MenuDescription& menu, uint8_t workingFlags) {
  hideCursor();
  VerticalMenu(menu).run(workingFlags);
  showCursor();
}

}  // namespace mirtax
