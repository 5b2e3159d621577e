// Typing a menu's answer: the result string and a carriage return put into
// the BIOS keyboard ring in place of whatever was waiting there.
#pragma once
#include <string_view>

namespace mirtax {

// The most keys placed: 14 characters and the carriage return, which the
// standard 16-word ring at 0040h:001Eh holds.
constexpr int kMostTypedKeys = 15;

// Head becomes 001Eh, tail 001Eh + 2 x (length + 1); each character goes in
// with scan code 0, then 0Dh. Characters past the 14th are dropped.
void typeIntoKeyboard(std::string_view text);

}  // namespace mirtax
