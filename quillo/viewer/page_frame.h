// The frame of a page's window: title, border and the page position mark.
#pragma once
#include <cstdint>

#include "quillo/strings.h"

namespace quillo::viewer {

// The title as the frame shows it: without the display mode byte, and after
// the category's name when category names are on.
String FrameTitle(uint16_t page);
// Puts the saved screen back around the window (unless windows stack) and
// draws the frame of page n of the loaded page's window.
void DrawPageFrame(uint16_t page);

}  // namespace quillo::viewer
