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

// The text of the editor's line that holds the cursor: from after the line
// feed before it up to the next carriage return or the end of the text.
std::string CurrentLine(const EditorControl& editor);

}  // namespace quillo
