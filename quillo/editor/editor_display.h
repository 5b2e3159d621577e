// The editor on the screen: the video mode and attribute set chosen at
// creation, cells written straight into screen memory, the window with the
// rows that need drawing, and the status line.
#pragma once
#include <cstdint>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"

namespace quillo {

// ---- The screen the editor works on: video mode, screen memory, row width and
// attribute set, chosen once at creation from the screen record.

// Mode 7: the monochrome set at B000h, never waiting for the retrace. Modes 0
// and 2: the black-and-white set; 1 and 3: the colour set; at B800h, 40 or 80
// columns. Any other mode is taken as 3. The BIOS is switched when the mode it
// is in differs from the one chosen.
void ChooseEditorVideo(const EditorScreen& screen, EditorWorkspace& ws);

// ---- Character-attribute pairs written straight into the editor's screen
// memory, with the retrace wait when snow avoidance is on.

// Column and row 0-based on the whole screen; outside the screen nothing is
// written.
void PutScreenCell(const EditorWorkspace& ws, int column, int row, uint8_t character,
                   uint8_t attribute);

// ---- The editor's window: drawing the rows that need it and moving the window
// with the cursor line.

// Draws the rows marked for drawing from the top; with `giveWay` it stops
// before a row when a key is waiting. True when none is left.
bool DrawPendingRows(bool giveWay);
bool RedrawPending();
// Moves the horizontal offset when the cursor cell would leave the window.
void KeepCursorInViewHorizontally();
// Makes `lineStart` the cursor line, scrolling or repositioning the window
// so that it lies between the first text row and the row above the last.
void ShowCursorLine(uint16_t lineStart);
// The window from `topLine`, the cursor line `lineStart` kept in view.
void SetWindowTop(uint16_t topLine, uint16_t lineStart);
// The line shown on text row `row` (stopping at the last line).
uint16_t LineOnRow(int row);
// The line `count` lines after (before, negative) `lineStart`, stopping at
// the last (first) line; `moved` gets the lines actually passed.
uint16_t LinesAway(uint16_t lineStart, int count, int* moved = nullptr);
// The window's contents move up (`lines` > 0) or down on the screen; the rows
// that come in are drawn later.
void scrollRows(int lines);
// The lowest row the cursor line may rest on.
int CursorRowLimit();

// The status line brought up to date; with `giveWay` the line counting stops
// when a key is waiting.
void UpdateStatusLine(bool giveWay);

}  // namespace quillo
