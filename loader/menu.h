// Menus carried by screen images, and the results handed back to the calling
// program: the result area (result_area.h) and, when switched on, typed keys in
// the BIOS keyboard buffer.
#pragma once
#include <cstdint>
#include <string_view>

namespace mirtax {

// The result string's kinds: the item number, its hot key or its word.
enum class ResultMode : char { number = 'N', character = 'C', word = 'W' };

struct MenuSwitches {
  ResultMode resultMode = ResultMode::number;
  bool escape = false;         // Esc leaves a menu with the result "0"
  bool keyboardResult = true;  // results are also typed into the keyboard buffer
  int preselected = 1;         // item the bar starts on (the " WITH " number)
};

MenuSwitches& menuSwitches();
// Number mode, escape off, keyboard result on, preselected item 1.
void resetMenuSettings();

// Runs the menu of the image last drawn on page 0, when it has one; the answer
// goes to the result area and, when switched on, to the keyboard buffer.
void menuStep();

// Clears bytes 1-15 of the result area, stores `text` (at most 14 characters)
// and, with the keyboard result on, types it followed by Enter.
void returnResult(std::string_view text);

}  // namespace mirtax
