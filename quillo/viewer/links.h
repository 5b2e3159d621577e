// The links of the page on the screen: which one is selected, moving the
// selection, and recolouring the two links a move concerns.
#pragma once
#include <cstdint>

namespace quillo::viewer {

// The page's selected link, 1..link count (0 when the page has none).
int SelectedLink();
// Makes `link` the selected one and recolours the old and the new link.
void SelectLink(int link);

// The link the keys would select, or the selected one when none fits.
int LinkWithLetter(char letter);
int LinkBelow();
int LinkAbove();

}  // namespace quillo::viewer
