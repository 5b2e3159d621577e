// Searching the pages that follow the current one for a text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "quillo/strings.h"

namespace quillo::viewer {

// Both search the pages after the current one and leave the drawing to the
// viewer loop: a page found becomes the current page (history pushed, its
// category current); after " Not found. <ESC>" the stacking flag is set, so
// the loop shows the current page again over the screen. Either way the
// current page is in the page buffer again and row 1 is put back.
void Find();      // F3: ask for the search text, then search
void FindNext();  // F4: search again with the stored text

// True when `body`, upper-cased, holds `upperText` (already upper-cased). The
// body is taken in pieces, as the viewer reads it, with the last 30
// characters of what was examined carried over, so a match across the border
// of two pieces is found too. Link, colour and run bytes are compared as
// stored.
bool BodyContains(std::span<const uint8_t> body, std::string_view upperText);

// True when the current page is a page of the open file.
bool OnValidPage();

// Row 1 prompts of the viewer's search and printing: `prompt` from `column`
// in the cursor colour of the page on the screen, then `text` edited with
// LineInput in a field of `width` characters after it. Returns what LineInput
// returns; the console's window, attribute and cursor are put back.
bool InputOnRow(int column, std::string_view prompt, String& text, size_t width);

// Reads keys until Esc.
void WaitForEsc();

}  // namespace quillo::viewer
