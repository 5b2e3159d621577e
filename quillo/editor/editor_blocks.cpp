// The marked block and the markers: the block operations and their commands.
#include "quillo/editor/editor_blocks.h"

#include <cstring>
#include <string_view>

#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

// Both edges count as outside: for a block 10 to 20, positions 10 and 20 pass and 11 to 19 are
// refused. An empty or reversed block never applies.
bool applies(const BlockRange& block, bool visible, uint16_t at) {
  return visible && block.begin < block.end && !(at > block.begin && at < block.end);
}

// Inserts a copy of the block at `at`; returns where the block's bytes are
// after the insertion.
bool insertCopy(const TextChanges& text, const BlockRange& block, uint16_t at, uint16_t& source) {
  uint16_t n = block.end - block.begin;
  if (!text.insertGap(at, n)) return false;
  // A gap at or before the block pushes the block up by its own length. Block 10 to 14 copied to 4
  // has its bytes at 14 afterwards; copied to 20 they are still at 10.
  source = block.begin >= at ? uint16_t(block.begin + n) : block.begin;
  std::memmove(text.bytes() + at, text.bytes() + source, n);
  return true;
}

}  // namespace

const TextChanges& SessionTextChanges() {
  // Built once on the first call, so the reference handed out stays valid for the whole run.
  static const TextChanges changes{SessionText, insertGap, removeBytes};
  return changes;
}

BlockOutcome CopyBlock(const TextChanges& text, BlockRange& block, bool visible, uint16_t at) {
  if (!applies(block, visible, at)) return BlockOutcome::notApplicable;
  BlockRange old = block;  // the gap may move the caller's stored positions
  uint16_t source = 0;
  if (!insertCopy(text, old, at, source)) return BlockOutcome::noRoom;
  // The block now names the copy, and the original stays in the text unmarked.
  block = {at, uint16_t(at + (old.end - old.begin))};
  return BlockOutcome::done;
}

BlockOutcome MoveBlock(const TextChanges& text, BlockRange& block, bool visible, uint16_t at) {
  if (!applies(block, visible, at)) return BlockOutcome::notApplicable;
  BlockRange old = block;
  uint16_t n = old.end - old.begin, source = 0;
  // A move is a copy followed by the removal of the original, so it needs free room for the
  // block's length even though the text does not grow in the end.
  if (!insertCopy(text, old, at, source)) return BlockOutcome::noRoom;
  text.removeBytes(source, n);
  // Removing an original that lies before the copy slides the copy down by n. Block 10 to 14 moved
  // to 20 is copied to 20, then ends up at 16 to 20; moved to 4, the original lies behind and the
  // block is 4 to 8.
  uint16_t begin = source > at ? at : uint16_t(at - n);
  block = {begin, uint16_t(begin + n)};
  return BlockOutcome::done;
}

void DeleteBlock(const TextChanges& text, BlockRange& block, uint16_t lineStart) {
  // An empty or reversed block removes nothing, which also keeps the length from wrapping around;
  // the two ends are still collapsed below.
  if (block.begin < block.end) text.removeBytes(block.begin, block.end - block.begin);
  block = {lineStart, lineStart};
}

bool IsWordDelimiter(uint8_t c) {
  static constexpr char kList[] = "<>,[].*+-/$:=(){}^#\\';\t \0\r\n";
  // The list holds a 0 byte, so its length comes from the array size less the terminator. Measured
  // as a C string it would end at that 0 and lose the line ends.
  static constexpr std::string_view kDelimiters(kList, sizeof kList - 1);
  return kDelimiters.find(char(c)) != std::string_view::npos;
}

uint16_t WordEnd(const uint8_t* text, uint16_t length, uint16_t start) {
  // A start that is itself on a delimiter comes back unchanged, which gives an empty word.
  uint16_t i = start;
  while (i < length && !IsWordDelimiter(text[i])) ++i;
  return i;
}

// ---- The block and marker commands of the running editor.

namespace {

bool blockVisible() {
  return SessionEditor().options & editorOption::blockVisible;
}

BlockRange sessionBlock() {
  return {SessionEditor().blockBegin, SessionEditor().blockEnd};
}
void setSessionBlock(const BlockRange& b) {
  SessionEditor().blockBegin = b.begin;
  SessionEditor().blockEnd = b.end;
}

// The text under the line buffer changed: the cursor goes to `offset`.
void textChangedAt(uint16_t offset) {
  // The buffer must go before GotoOffset, which loads the cursor line and writes it back: a stale
  // buffer would be put over the changed text.
  MarkModified();
  DiscardLineBuffer();
  GotoOffset(offset);
  RequestRedraw();
}

}  // namespace

void CmdToBlockBegin() {
  // The stored offset needs no check here, as GotoOffset limits it to the text and to the content
  // of its line.
  GotoOffset(SessionEditor().blockBegin);
}
void CmdToBlockEnd() {
  GotoOffset(SessionEditor().blockEnd);
}
void CmdToMarker(int n) {
  // The mask keeps the index within the four markers, whatever number is passed.
  GotoOffset(SessionWorkspace().markers[n & 3]);
}

void CmdSetMarker(int n) {
  uint16_t at = 0;
  if (CursorTextPosition(at)) SessionWorkspace().markers[n & 3] = at;
}

void CmdMarkBlockBegin() {
  uint16_t at = 0;
  if (!CursorTextPosition(at)) return;
  // The begin may land behind the end; the block then counts as empty in the copy, move and delete
  // code until the other end is set.
  SessionEditor().blockBegin = at;
  SessionEditor().options |= editorOption::blockVisible;
  RequestRedraw();
}

void CmdMarkBlockEnd() {
  uint16_t at = 0;
  if (!CursorTextPosition(at)) return;
  SessionEditor().blockEnd = at;
  SessionEditor().options |= editorOption::blockVisible;
  RequestRedraw();
}

void CmdMarkWord() {
  // One word step right and one back left settle the cursor, and its position is then taken as the
  // word's start.
  CmdWordRight();
  CmdWordLeft();
  uint16_t start = 0;
  if (!CursorTextPosition(start)) return;
  SessionEditor().blockBegin = start;
  SessionEditor().blockEnd = WordEnd(SessionText(), SessionTextLength(), start);
  SessionEditor().options |= editorOption::blockVisible;
  RequestRedraw();
}

void CmdHideShowBlock() {
  // Just the visible bit flips; the two offsets stay, so showing the block again brings back the
  // same range.
  SessionEditor().options ^= editorOption::blockVisible;
  RequestRedraw();
}

void CmdCopyBlock() {
  uint16_t at = 0;
  if (!CursorTextPosition(at)) return;
  // The operation works on a local copy, and the session's block is set from it only on success.
  BlockRange block = sessionBlock();
  if (CopyBlock(SessionTextChanges(), block, blockVisible(), at) != BlockOutcome::done) return;
  setSessionBlock(block);
  textChangedAt(at);
}

void CmdMoveBlock() {
  uint16_t at = 0;
  if (!CursorTextPosition(at)) return;
  BlockRange block = sessionBlock();
  // The test of MoveBlock is made here as well because the top line must be changed before the
  // move, and for a refused move it must stay.
  if (!blockVisible() || block.begin >= block.end || (at > block.begin && at < block.end)) return;
  EditorWorkspace& ws = SessionWorkspace();
  uint16_t topLine = ws.topLine;
  // A top line inside the block would point at bytes about to be removed, so it is put on the
  // first byte after them; a failed move restores it.
  if (ws.topLine >= block.begin && ws.topLine < block.end) ws.topLine = block.end;
  if (MoveBlock(SessionTextChanges(), block, true, at) != BlockOutcome::done) {
    ws.topLine = topLine;
    return;
  }
  setSessionBlock(block);
  // After the move this offset can lie in the middle of a line, so it is taken back to a line
  // start.
  ws.topLine = LineStartOf(ws.topLine);
  textChangedAt(block.begin);
}

void CmdDeleteBlock() {
  if (!blockVisible()) return;
  // The buffered line goes into the text first, so that the offsets read below fit the text being
  // cut.
  if (!WriteBackLine()) return;
  BlockRange block = sessionBlock();
  uint16_t lineStart = LineStartOf(block.begin);
  int cell = CursorCell();
  EditorWorkspace& ws = SessionWorkspace();
  // Remembered positions inside the block lose their lines and go to the start of the line where
  // the block began, which lies at or before the cut and so survives it.
  for (EditorPosition& p : ws.history)
    if (p.lineStart >= block.begin && p.lineStart < block.end) p.lineStart = lineStart;
  if (block.begin < block.end) MarkModified();
  DeleteBlock(SessionTextChanges(), block, lineStart);
  setSessionBlock(block);
  DiscardLineBuffer();
  // The cursor keeps the cell it had before the deletion, now on the line where the block began.
  GotoLine(lineStart, cell, 0);
  RequestRedraw();
}

}  // namespace quillo
