// Finding lines in the flat text.
#include <cstring>

#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {
constexpr uint8_t kCR = 13, kLF = 10;

// Null means no line feed follows `from`, also when `from` is at or past the end.
const uint8_t* findLineFeed(uint16_t from) {
  uint16_t length = sessionTextLength();
  if (from >= length) return nullptr;
  return static_cast<const uint8_t*>(std::memchr(sessionText() + from, kLF, length - from));
}
}  // namespace

uint16_t lineStartOf(uint16_t offset) {
  const uint8_t* text = sessionText();
  // Offsets past the end count as the end, which keeps the read of text[offset - 1] inside the
  // text.
  if (offset > sessionTextLength()) offset = sessionTextLength();
  while (offset > 0 && text[offset - 1] != kLF) --offset;
  return offset;
}

uint16_t lineContentEnd(uint16_t lineStart) {
  const uint8_t* lf = findLineFeed(lineStart);
  if (!lf) return sessionTextLength();
  auto at = uint16_t(lf - sessionText());
  // The check against lineStart keeps a CR before this line from being taken as part of its
  // ending.
  if (at > lineStart && sessionText()[at - 1] == kCR) --at;
  return at;
}

uint32_t nextLineStart(uint16_t lineStart) {
  const uint8_t* lf = findLineFeed(lineStart);
  // Length + 1 marks "no next line"; 32 bits hold it even for a length of 65535.
  if (!lf) return uint32_t(sessionTextLength()) + 1;
  return uint32_t(lf - sessionText()) + 1;
}

bool isLastLine(uint16_t lineStart) {
  return findLineFeed(lineStart) == nullptr;
}

uint16_t previousLineStart(uint16_t lineStart) {
  if (lineStart == 0) return 0;
  // Steps onto the line feed that ends the line before, then back to that line's start.
  return lineStartOf(uint16_t(lineStart - 1));
}

}  // namespace quillo
