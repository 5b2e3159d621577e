// Character-attribute pairs written straight into the editor's screen
// memory, with the retrace wait when snow avoidance is on.
#pragma once
#include <cstdint>

#include "quillo/editor/editor_storage.h"

namespace quillo {

// Column and row 0-based on the whole screen; outside the screen nothing is
// written.
void putScreenCell(const EditorWorkspace& ws, int column, int row, uint8_t character,
                   uint8_t attribute);

}  // namespace quillo
