// The editor's window: drawing the rows that need it and moving the window
// with the cursor line.
#pragma once
#include <cstdint>

namespace quillo {

// Draws the rows marked for drawing from the top; with `giveWay` it stops
// before a row when a key is waiting. True when none is left.
bool drawPendingRows(bool giveWay);
bool redrawPending();
// Moves the horizontal offset when the cursor cell would leave the window.
void keepCursorInViewHorizontally();
// Makes `lineStart` the cursor line, scrolling or repositioning the window
// so that it lies between the first text row and the row above the last.
void showCursorLine(uint16_t lineStart);
// The window from `topLine`, the cursor line `lineStart` kept in view.
void setWindowTop(uint16_t topLine, uint16_t lineStart);
// The line shown on text row `row` (stopping at the last line).
uint16_t lineOnRow(int row);
// The line `count` lines after (before, negative) `lineStart`, stopping at
// the last (first) line; `moved` gets the lines actually passed.
uint16_t linesAway(uint16_t lineStart, int count, int* moved = nullptr);
// The window's contents move up (`lines` > 0) or down on the screen; the rows
// that come in are drawn later.
void scrollRows(int lines);
// The lowest row the cursor line may rest on.
int cursorRowLimit();

// The status line brought up to date; with `giveWay` the line counting stops
// when a key is waiting (status_line.cpp).
void updateStatusLine(bool giveWay);

}  // namespace quillo
