// The screen the editor works on: video mode, screen memory, row width and
// attribute set, chosen once at creation from the screen record.
#pragma once
#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"

namespace quillo {

// Mode 7: the monochrome set at B000h, never waiting for the retrace. Modes 0
// and 2: the black-and-white set; 1 and 3: the colour set; at B800h, 40 or 80
// columns. Any other mode is taken as 3. The BIOS is switched when the mode it
// is in differs from the one chosen.
void chooseEditorVideo(const EditorScreen& screen, EditorWorkspace& ws);

}  // namespace quillo
