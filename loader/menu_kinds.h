// The two menu kinds the menu step runs, and how either hands back its answer.
#pragma once
#include <cstdint>

#include "loader/screen_image.h"
#include "platform/text.h"

namespace mirtax {

constexpr uint8_t kNoChoice = 0x01;  // hot-key table entry of a row or item without a choice
constexpr int kMostBarItems = 24;

struct MenuChoice {
  int ordinal = 0;
  uint8_t hotKey = kNoChoice;
  pc::BoundedString<14> word;
};

// Result byte 0 = the ordinal; the string as the result mode asks.
void returnChoice(const MenuChoice& choice);
// Result byte 0 = 0 and the string "0".
void returnEscape();

// Each runs to a choice or escape and returns the answer; `workingFlags` is
// what the keyboard flag byte is set to before every key read.
void runVerticalMenu(const MenuDescription& menu, uint8_t workingFlags);
void runBarMenu(const MenuDescription& menu, uint8_t workingFlags);

}  // namespace mirtax
