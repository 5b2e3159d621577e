// The editor's text as the compiler takes it: straight from the one editor
// record's buffer, unsaved changes and all, and the way back for the error
// position.
#pragma once
#include <cstdint>
#include <span>

#include "platform/text.h"

namespace quillo {

struct EditorText {
  bool present = false;  // the editor has been set up
  std::span<const uint8_t> text;
  pc::FileName fileName;  // full path, as the editor keeps it
};

// The text and file name of theEditor().
EditorText CurrentEditorText();

// Puts the editor's cursor at a text offset (cut to the text's length).
void SetEditorCursor(uint32_t offset);

}  // namespace quillo
