// Printing the text or the marked block (Ctrl-K P).
#include "quillo/editor/editor_print.h"

#include "platform/pc.h"
#include "platform/registers.h"
#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_session.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/machine.h"

namespace quillo {

uint16_t PrintBytes(const uint8_t* bytes, uint16_t count, bool (*stop)()) {
  uint16_t printed = 0;
  while (printed < count && !(stop && stop())) {
    pc::FarPtr at = EditorFarAddress(bytes + printed);
    pc::Regs r;
    r.ax = 0x4000;
    r.bx = kStandardPrinterHandle;
    r.cx = 1;
    r.ds = at.segment;
    r.dx = at.offset;
    Machine().interrupt(0x21, r);
    if (r.carry() || r.ax != 1) break;
    ++printed;
  }
  return printed;
}

// ---- Printing the block, or the whole text, from the running editor.

namespace {

// Any key stops printing; the key is used up (with the scan code of an
// extended key).
bool keyStopsPrinting() {
  if (!KeyWaiting()) return false;
  if (NextKey() == 0) NextKey();
  return true;
}

}  // namespace

void CmdPrint() {
  if (!WriteBackLine()) return;
  EditorControl& e = SessionEditor();
  bool block = (e.options & editorOption::blockVisible) && e.blockBegin < e.blockEnd;
  uint16_t begin = block ? e.blockBegin : 0;
  uint16_t end = block ? e.blockEnd : SessionTextLength();
  ClearStatusLine();
  StatusText(0, "Printing", SessionWorkspace().attributes.status);
  PrintBytes(SessionText() + begin, uint16_t(end - begin), keyStopsPrinting);
  RequestStatusRedraw();
}

}  // namespace quillo
