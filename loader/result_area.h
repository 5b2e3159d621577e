// The 16-byte result area the calling program reads, at 0040h:00F0h.
#pragma once
#include <cstdint>
#include <string_view>

namespace mirtax {

constexpr int kResultAreaBytes = 16;

void clearResultArea();
void setResultByte(int index, uint8_t value);
uint8_t resultByte(int index);
// Byte 1 = the length, the characters from byte 2 on (cut to fit).
void setResultString(std::string_view text);

}  // namespace mirtax
