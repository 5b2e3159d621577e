// The bar menu: a one-row menu rectangle whose words are the choices, chosen
// by their first character or by moving the bar with the left and right arrows.
#include <algorithm>
#include <array>

#include "loader/menu.h"
#include "loader/menu_highlight.h"
#include "loader/menu_key.h"
#include "loader/menu_kinds.h"
#include "loader/screen_model.h"

namespace mirtax {

namespace {

struct BarItem {
  int start = 0, end = 0;
  uint8_t hotKey = kNoChoice;
};

class BarMenu {
 public:
  explicit BarMenu(const MenuDescription& menu)
      : bar_(menu.barAttribute),
        row_(menu.top - switches().shift),
        left_(std::clamp<int>(menu.left, 1, textColumns)),
        right_(std::clamp<int>(menu.right, 1, textColumns)) {
    if (row_ >= 1 && row_ <= textRows) findItems();
  }

  void run(uint8_t workingFlags) {
    if (count_ == 0) {
      returnEscape();
      return;
    }
    int preselected = menuSwitches().preselected;
    current_ = preselected <= 0 ? 1 : std::min(preselected, count_);
    showBar(current_);
    int chosen = 0;
    bool escaped = false;
    while (chosen == 0 && !escaped) {
      MenuKey key = readMenuKey(MenuKind::bar, workingFlags, item(current_).hotKey);
      if (key.escape)
        escaped = true;
      else if (key.enter)
        chosen = current_;
      else if (key.code == kKeyRight)
        moveTo(current_ == count_ ? 1 : current_ + 1);
      else if (key.code == kKeyLeft)
        moveTo(current_ == 1 ? count_ : current_ - 1);
      else
        chosen = itemOfHotKey(key.code);
    }
    bar_.hide();
    if (escaped) {
      returnEscape();
      return;
    }
    showBar(chosen);
    returnChoice(choiceOf(chosen));
  }

 private:
  const BarItem& item(int number) const { return items_[size_t(number - 1)]; }

  // An item starts at a hot character and runs on over word characters; word
  // characters reaching column R end it at R - 1.
  void findItems() {
    int column = left_;
    while (column <= right_ && count_ < kMostBarItems) {
      while (column <= right_ && !isHotCharacter(screenCharacter(row_, column))) ++column;
      if (column > right_) break;
      BarItem& found = items_[size_t(count_++)];
      found.start = column;
      found.hotKey = upperMenuChar(screenCharacter(row_, column));
      int stop = column + 1;
      while (stop <= right_ && isWordCharacter(screenCharacter(row_, stop))) ++stop;
      found.end = stop > right_ ? right_ - 1 : stop - 1;
      column = stop + 1;
    }
  }

  int itemOfHotKey(uint8_t code) const {
    for (int number = 1; number <= count_; ++number)
      if (item(number).hotKey == code) return number;
    return 0;
  }

  void moveTo(int number) {
    bar_.hide();
    current_ = number;
    showBar(number);
  }

  // From one column before the item (or its start, at column L) to one after
  // its end.
  void showBar(int number) {
    const BarItem& it = item(number);
    BarPlace place;
    place.row = row_;
    place.left = it.start == left_ ? it.start : it.start - 1;
    place.right = it.end + 1;
    place.saveLeft = std::max(it.start - 1, 1);
    place.saveRight = std::min(it.end + 1, textColumns);
    place.referenceColumn = place.left + 1;
    bar_.show(place);
  }

  MenuChoice choiceOf(int number) const {
    const BarItem& it = item(number);
    MenuChoice choice;
    choice.ordinal = number;
    choice.hotKey = it.hotKey;
    for (int column = it.start; column <= it.end; ++column)
      choice.word.append(char(upperMenuChar(screenCharacter(row_, column))));
    return choice;
  }

  HighlightBar bar_;
  int row_, left_, right_;
  std::array<BarItem, kMostBarItems> items_{};
  int count_ = 0;
  int current_ = 1;
};

}  // namespace

void runBarMenu(const MenuDescription& menu, uint8_t workingFlags) {
  hideCursor();
  BarMenu(menu).run(workingFlags);
  showCursor();
}

}  // namespace mirtax
