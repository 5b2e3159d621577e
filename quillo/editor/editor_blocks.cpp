#include "quillo/editor/editor_blocks.h"

#include <cstring>
#include <string_view>

#include "quillo/editor/editor_session.h"

namespace quillo {
namespace {

bool applies(const BlockRange& block, bool visible, uint16_t at) {
  return visible && block.begin < block.end && !(at > block.begin && at < block.end);
}

// Inserts a copy of the block at `at`; returns where the block's bytes are
// after the insertion.
bool insertCopy(const TextChanges& text, const BlockRange& block, uint16_t at, uint16_t& source) {
  uint16_t n = block.end - block.begin;
  if (!text.insertGap(at, n)) return false;
  source = block.begin >= at ? uint16_t(block.begin + n) : block.begin;
  std::memmove(text.bytes() + at, text.bytes() + source, n);
  return true;
}

}  // namespace

const TextChanges& sessionTextChanges() {
  static const TextChanges changes{sessionText, insertGap, removeBytes};
  return changes;
}

BlockOutcome CopyBlock(const TextChanges& text, BlockRange& block, bool visible, uint16_t at) {
  if (!applies(block, visible, at)) return BlockOutcome::notApplicable;
  BlockRange old = block;  // the gap may move the caller's stored positions
  uint16_t source = 0;
  if (!insertCopy(text, old, at, source)) return BlockOutcome::noRoom;
  block = {at, uint16_t(at + (old.end - old.begin))};
  return BlockOutcome::done;
}

BlockOutcome MoveBlock(const TextChanges& text, BlockRange& block, bool visible, uint16_t at) {
  if (!applies(block, visible, at)) return BlockOutcome::notApplicable;
  BlockRange old = block;
  uint16_t n = old.end - old.begin, source = 0;
  if (!insertCopy(text, old, at, source)) return BlockOutcome::noRoom;
  text.removeBytes(source, n);
  uint16_t begin = source > at ? at : uint16_t(at - n);
  block = {begin, uint16_t(begin + n)};
  return BlockOutcome::done;
}

void DeleteBlock(const TextChanges& text, BlockRange& block, uint16_t lineStart) {
  if (block.begin < block.end) text.removeBytes(block.begin, block.end - block.begin);
  block = {lineStart, lineStart};
}

bool IsWordDelimiter(uint8_t c) {
  static constexpr char kList[] = "<>,[].*+-/$:=(){}^#\\';\t \0\r\n";
  static constexpr std::string_view kDelimiters(kList, sizeof kList - 1);
  return kDelimiters.find(char(c)) != std::string_view::npos;
}

uint16_t WordEnd(const uint8_t* text, uint16_t length, uint16_t start) {
  uint16_t i = start;
  while (i < length && !IsWordDelimiter(text[i])) ++i;
  return i;
}

}  // namespace quillo
