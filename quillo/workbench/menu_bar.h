// The workbench's menu bar on row 1 and choosing an item from it.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace quillo {

// Action codes of the main loop; a negative code asks to quit. `back` is
// the menu bar's answer to Esc: back to where the user opened it.
namespace action {
constexpr int back = 0, edit = 1, run = 2, display = 3, use = 4, preview = 5, syntax = 6, exit = 7,
              onlineHelp = 8, menuBar = 12;
}

constexpr std::array<std::string_view, 7> kMenuItems = {"Edit",    "Run",    "Display", "Use",
                                                        "Preview", "Syntax", "eXit"};

// Draws the bar with item `current` (1-7) highlighted; `active` flips the
// highlight's blink bit while the bar has the keyboard.
void DrawMenuBar(int current, bool active);

// The action of a menu key: Alt-E, Alt-R, Alt-D, Alt-U, Alt-P, Alt-S, Alt-X
// give 1-7 and F1 gives 8, by scan code; 0 for any other key.
int MenuKeyAction(uint8_t scanCode);

// Lets the user choose an item with Left, Right and Enter or a menu key;
// `current` is the highlighted item and is left on the choice. Returns the
// action code, or action::back after Esc (with `current` as it was).
int MenuSelection(int& current);

}  // namespace quillo
