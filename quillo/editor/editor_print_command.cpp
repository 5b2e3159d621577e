// Printing the block, or the whole text, from the running editor.
#include "quillo/editor/block_commands.h"
#include "quillo/editor/editor_print.h"
#include "quillo/editor/editor_session.h"

namespace quillo {
namespace {

// Any key stops printing; the key is used up (with the scan code of an
// extended key).
bool keyStopsPrinting() {
  if (!keyWaiting()) return false;
  if (nextKey() == 0) nextKey();
  return true;
}

}  // namespace

void CmdPrint() {
  if (!writeBackLine()) return;
  EditorControl& e = sessionEditor();
  bool block = (e.options & editorOption::blockVisible) && e.blockBegin < e.blockEnd;
  uint16_t begin = block ? e.blockBegin : 0;
  uint16_t end = block ? e.blockEnd : sessionTextLength();
  clearStatusLine();
  statusText(0, "Printing", sessionWorkspace().attributes.status);
  PrintBytes(sessionText() + begin, uint16_t(end - begin), keyStopsPrinting);
  requestStatusRedraw();
}

}  // namespace quillo
