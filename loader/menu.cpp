/*
 * Holds the menu switches and carries a menu from the drawn image to its answer. menuStep runs the
 * bar or the vertical menu, and returnChoice or returnEscape then stores the item number in byte 0
 * and leaves the text to returnResult.
 */
#include "loader/menu.h"

#include "loader/keyboard_result.h"
#include "loader/machine.h"
#include "loader/menu_kinds.h"
#include "loader/result_area.h"
#include "platform/layout.h"

namespace mirtax {

namespace {

MenuSwitches switchesOfMenus{};

constexpr uint8_t kToggleBits = 0xF0;  // Insert, Caps Lock, Num Lock, Scroll Lock
// Num Lock off (so the keypad gives arrows) and no shift, control or alternate.
constexpr uint8_t kWorkingBits = 0xD0;

uint8_t keyboardFlags() {
  return machine().memory().byte(pc::layout::biosData, pc::layout::bda::shiftFlags);
}
void setKeyboardFlags(uint8_t flags) {
  machine().memory().setByte(pc::layout::biosData, pc::layout::bda::shiftFlags, flags);
}

}  // namespace

MenuSwitches& menuSwitches() {
  return switchesOfMenus;
}

void resetMenuSettings() {
  switchesOfMenus = MenuSwitches{};
}

void menuStep() {
  const MenuDescription& menu = menuDescription();
  if (!menu.present) return;
  uint8_t flags = keyboardFlags();
  clearResultArea();
  // A rectangle one row high is a bar menu.
  if (menu.top == menu.bottom)
    runBarMenu(menu, uint8_t(flags & kWorkingBits));
  else
    runVerticalMenu(menu, uint8_t(flags & kWorkingBits));
  // Only the toggles are restored, as a shift key held at the start may have been released
  // meanwhile.
  setKeyboardFlags(uint8_t(flags & kToggleBits));
}

void returnResult(std::string_view text) {
  // Starts at 1 because byte 0 already holds the item number.
  for (int i = 1; i < kResultAreaBytes; ++i) setResultByte(i, 0);
  setResultString(text);
  if (switchesOfMenus.keyboardResult) typeIntoKeyboard(text);
}

void returnChoice(const MenuChoice& choice) {
  setResultByte(0, uint8_t(choice.ordinal));
  switch (switchesOfMenus.resultMode) {
    case ResultMode::character: {
      char hot = char(choice.hotKey);
      // Without a hot key the text is empty, and only Enter is typed.
      returnResult(choice.hotKey == kNoChoice ? std::string_view() : std::string_view(&hot, 1));
      break;
    }
    case ResultMode::word:
      returnResult(choice.word);
      break;
    case ResultMode::number:
    default: {
      // Item 7 gives "07" and item 12 gives "12".
      int n = choice.ordinal % 100;
      char digits[2] = {char('0' + n / 10), char('0' + n % 10)};
      returnResult(std::string_view(digits, 2));
      break;
    }
  }
}

void returnEscape() {
  setResultByte(0, 0);
  returnResult("0");
}

}  // namespace mirtax
