/*
 * Gives the compiler a view of the editor's own buffer, not a copy, and sets the cursor
 * afterwards.
 */
#include "quillo/compiler/editor_text.h"

#include <algorithm>

#include "quillo/editor/editor.h"

namespace quillo {

EditorText CurrentEditorText() {
  const EditorControl& e = theEditor();
  EditorText t;
  t.present = e.text != nullptr;
  if (t.present) t.text = std::span<const uint8_t>(e.text, e.textLength);
  if (e.fileName) t.fileName = EditorFileName(e);
  return t;
}

void SetEditorCursor(uint32_t offset) {
  EditorControl& e = theEditor();
  // Clamping comes before narrowing, so large offsets cannot wrap.
  e.cursorOffset = uint16_t(std::min<uint32_t>(offset, e.textLength));
}

}  // namespace quillo
