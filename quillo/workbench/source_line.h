// A help source line drawn the way the viewer will colour it: links in the
// highlight colour without their targets, colour directives left out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "quillo/editor/editor.h"

namespace quillo {

// Draws `line` on screen row `row`; row 0 is the help panel's middle row,
// with the in-text directive summary above it and the column ruler below.
void RenderSourceLine(std::string_view line, uint8_t row);

// The editor's line that starts at `start`, as the editor sees lines: up to
// the line feed that ends it, without a carriage return right before that
// (so CR LF and LF lines alike), or to the end of the text. `next` becomes
// where the following line starts, textLength + 1 after the last line.
std::string_view TextLineAt(const EditorControl& editor, uint16_t start, uint32_t& next);

// The text of the editor's line that holds the cursor.
std::string CurrentLine(const EditorControl& editor);

}  // namespace quillo
