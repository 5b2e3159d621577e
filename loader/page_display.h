// The off-screen pages 1-3 and the visible screen: showing a page, at once or
// scrolled in line by line, and keeping a copy of the visible screen in one.
#pragma once

namespace mirtax {

// Shows page 1-3 on the visible screen and takes its mode-control byte and
// border colour; the cursor ends at the top-left corner. Effect 'D' scrolls
// the page in from above (line 1 stays blank), 'U' from below; any other
// letter shows it at once. Uses the image buffer as scratch space.
void displayPage(int page, char effect);

// Page 1-3 := the visible screen, and its slot settings := page 0's.
void copyScreenToPage(int page);

}  // namespace mirtax
