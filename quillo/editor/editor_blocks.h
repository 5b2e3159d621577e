// Copying, moving and deleting the marked block, and finding a word's end,
// on a text reached through the changes the editor makes to it. The editor
// session hands its own routine (room check, pointer maintenance, messages);
// a test may hand a plain one.
#pragma once
#include <cstdint>

namespace quillo {

struct TextChanges {
  uint8_t* (*bytes)();  // the text; it stays in place while it changes
  // Opens a gap of n bytes at `at`; false when there is no room (the text is
  // then unchanged).
  bool (*insertGap)(uint16_t at, uint16_t n);
  void (*removeBytes)(uint16_t at, uint16_t n);
};

// The session's routine.
const TextChanges& SessionTextChanges();

struct BlockRange {
  uint16_t begin = 0, end = 0;
};

enum class BlockOutcome { done, notApplicable, noRoom };

// Copy and move act only on a visible block with begin < end and a position
// `at` outside it (at the block begin counts as outside). The copy (the moved
// text) becomes the block.
BlockOutcome CopyBlock(const TextChanges& text, BlockRange& block, bool visible, uint16_t at);
BlockOutcome MoveBlock(const TextChanges& text, BlockRange& block, bool visible, uint16_t at);
// Removes the block's bytes; begin and end both become `lineStart`, the start
// of the line that held the block begin.
void DeleteBlock(const TextChanges& text, BlockRange& block, uint16_t lineStart);

// The word delimiters of the editor's word commands: < > , [ ] . * + - / $ :
// = ( ) { } ^ # \ ' ; tab, blank and the tab filler 0. Line ends count too.
bool IsWordDelimiter(uint8_t c);
// The offset of the first delimiter from `start` on, at most `length`.
uint16_t WordEnd(const uint8_t* text, uint16_t length, uint16_t start);

}  // namespace quillo
