// The block and marker commands of the running editor.
#include "quillo/editor/block_commands.h"
#include "quillo/editor/editor_blocks.h"
#include "quillo/editor/editor_session.h"

namespace quillo {
namespace {

bool blockVisible() {
  return sessionEditor().options & editorOption::blockVisible;
}

BlockRange sessionBlock() {
  return {sessionEditor().blockBegin, sessionEditor().blockEnd};
}
void setSessionBlock(const BlockRange& b) {
  sessionEditor().blockBegin = b.begin;
  sessionEditor().blockEnd = b.end;
}

// The text under the line buffer changed: the cursor goes to `offset`.
void textChangedAt(uint16_t offset) {
  // The buffered line is out of date once the text has changed, so it is discarded before the
  // cursor moves and a new line is loaded.
  markModified();
  discardLineBuffer();
  gotoOffset(offset);
  requestRedraw();
}

}  // namespace

void CmdToBlockBegin() {
  gotoOffset(sessionEditor().blockBegin);
}
void CmdToBlockEnd() {
  gotoOffset(sessionEditor().blockEnd);
}
void CmdToMarker(int n) {
  // Masking with 3 limits the index to the four markers: 4 would reach marker 0.
  gotoOffset(sessionWorkspace().markers[n & 3]);
}

void CmdSetMarker(int n) {
  uint16_t at = 0;
  // When no cursor position can be had, the marker keeps its old value.
  if (cursorTextPosition(at)) sessionWorkspace().markers[n & 3] = at;
}

void CmdMarkBlockBegin() {
  uint16_t at = 0;
  if (!cursorTextPosition(at)) return;
  sessionEditor().blockBegin = at;
  sessionEditor().options |= editorOption::blockVisible;
  requestRedraw();
}

void CmdMarkBlockEnd() {
  uint16_t at = 0;
  if (!cursorTextPosition(at)) return;
  // Nothing compares the new end with the begin: an end at or before it leaves a block that shows
  // no text and that copy and move refuse.
  sessionEditor().blockEnd = at;
  sessionEditor().options |= editorOption::blockVisible;
  requestRedraw();
}

void CmdMarkWord() {
  CmdWordRight();
  CmdWordLeft();
  uint16_t start = 0;
  if (!cursorTextPosition(start)) return;
  sessionEditor().blockBegin = start;
  // The word runs from the cursor to the next delimiter or the end of the text; on a delimiter the
  // block is empty.
  sessionEditor().blockEnd = WordEnd(sessionText(), sessionTextLength(), start);
  sessionEditor().options |= editorOption::blockVisible;
  requestRedraw();
}

void CmdHideShowBlock() {
  sessionEditor().options ^= editorOption::blockVisible;
  requestRedraw();
}

void CmdCopyBlock() {
  uint16_t at = 0;
  if (!cursorTextPosition(at)) return;
  // A local copy is passed, so on refusal or lack of room the session's block is not set.
  BlockRange block = sessionBlock();
  if (CopyBlock(sessionTextChanges(), block, blockVisible(), at) != BlockOutcome::done) return;
  setSessionBlock(block);
  textChangedAt(at);
}

void CmdMoveBlock() {
  uint16_t at = 0;
  if (!cursorTextPosition(at)) return;
  BlockRange block = sessionBlock();
  if (!blockVisible() || block.begin >= block.end || (at > block.begin && at < block.end)) return;
  EditorWorkspace& ws = sessionWorkspace();
  uint16_t topLine = ws.topLine;
  // With a block 100 to 200 and the top line at 150, the top line goes to 200, since the bytes at
  // 150 are about to disappear. The saved value comes back if there is no room.
  if (ws.topLine >= block.begin && ws.topLine < block.end) ws.topLine = block.end;
  if (MoveBlock(sessionTextChanges(), block, true, at) != BlockOutcome::done) {
    ws.topLine = topLine;
    return;
  }
  setSessionBlock(block);
  // The text at the top may have been joined to another line by the move, hence the search for the
  // line start.
  ws.topLine = lineStartOf(ws.topLine);
  textChangedAt(block.begin);
}

void CmdDeleteBlock() {
  if (!blockVisible()) return;
  // If the buffered line cannot be written back, nothing is deleted.
  if (!writeBackLine()) return;
  BlockRange block = sessionBlock();
  uint16_t lineStart = lineStartOf(block.begin);
  // The cell is read before the buffer is discarded, so that the cursor can return to the same
  // column.
  int cell = cursorCell();
  EditorWorkspace& ws = sessionWorkspace();
  for (EditorPosition& p : ws.history)
    if (p.lineStart >= block.begin && p.lineStart < block.end) p.lineStart = lineStart;
  // A deletion without bytes does not mark the text as modified, yet it still collapses the block
  // and moves the cursor.
  if (block.begin < block.end) markModified();
  DeleteBlock(sessionTextChanges(), block, lineStart);
  setSessionBlock(block);
  discardLineBuffer();
  gotoLine(lineStart, cell, 0);
  requestRedraw();
}

}  // namespace quillo
