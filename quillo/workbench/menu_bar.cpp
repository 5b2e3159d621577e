/*
 * Draws the menu bar on row 1 and turns key presses into action codes. MenuSelection redraws the
 * bar before each key it reads, moves the highlight for Left and Right, and passes extended keys
 * to MenuKeyAction. Each way out of its loop redraws the bar as inactive.
 */
#include "quillo/workbench/menu_bar.h"

#include <string>

#include "quillo/ui/colours.h"
#include "quillo/ui/keyboard.h"
#include "quillo/ui/screen.h"

namespace quillo {
namespace {

constexpr uint8_t kBlinkBit = 0x80;
// Alt-E, Alt-R, Alt-D, Alt-U, Alt-P, Alt-S, Alt-X, F1.
constexpr std::array<uint8_t, 8> kMenuScanCodes = {0x12, 0x13, 0x20, 0x16, 0x19, 0x1F, 0x2D, 0x3B};
constexpr int kItemCount = int(kMenuItems.size());

}  // namespace

void DrawMenuBar(int current, bool active) {
  const uint8_t plain = Colour(Role::messages);
  uint8_t highlight = Colour(Role::topLineHighlight);
  if (active) highlight ^= kBlinkBit;
  int column = 1;
  for (int item = 1; item <= kItemCount; ++item) {
    PutText(plain, column, 1, "    ");
    column += 4;
    const std::string_view name = kMenuItems[item - 1];
    PutText(item == current ? highlight : plain, column, 1, name);
    column += int(name.size());
  }
  // The names take 34 columns and the gaps 28, so column is 63 here and 18 blanks reach column 80.
  // Past column 81 the count would turn negative and wrap to a huge size_t.
  PutText(plain, column, 1, std::string(size_t(81 - column), ' '));
}

int MenuKeyAction(uint8_t scanCode) {
  // The place in the table is the action code less one: 0x13 sits at index 1 and gives 2.
  for (size_t i = 0; i < kMenuScanCodes.size(); ++i)
    if (kMenuScanCodes[i] == scanCode) return int(i + 1);
  return 0;
}

int MenuSelection(int& current) {
  if (current < 1 || current > kItemCount) current = 1;
  const int opened = current;
  // The glyphs of code 27 and 26: the arrows Left and Right.
  StatusBar(std::string(" Select an option with ") + char(27) + char(26) +
            " and Enter, or Alt-E,R,D,U,P,S,X");
  for (;;) {
    DrawMenuBar(current, true);
    const uint16_t code = ReadKeyCode();
    if (code == key::left) {
      current = current == 1 ? kItemCount : current - 1;
    } else if (code == key::right) {
      current = current == kItemCount ? 1 : current + 1;
    } else if (code == key::enter) {
      break;
    } else if (code == key::esc) {
      current = opened;
      DrawMenuBar(current, false);
      return action::back;
    } else if ((code & 0xFF) == 0) {
      if (const int chosen = MenuKeyAction(uint8_t(code >> 8)); chosen != 0) {
        // F1 gives 8, which is no item of the bar, so the highlight stays where it was.
        if (chosen <= kItemCount) current = chosen;
        DrawMenuBar(current, false);
        return chosen;
      }
    }
  }
  DrawMenuBar(current, false);
  return current;
}

}  // namespace quillo
