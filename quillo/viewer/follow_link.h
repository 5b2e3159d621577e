// Following the selected link: a jump to a page, or a "SPECIAL" function.
#pragma once
#include <optional>

#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

// What following a link asks of the view loop.
struct LinkOutcome {
  bool redraw = false;
  std::optional<ViewResult> leave;  // a user-defined function ends the loop
};

LinkOutcome FollowSelectedLink();
// Goes to (category, page) after pushing history, unless that is the page
// on the screen; true when it went.
bool JumpTo(uint8_t category, uint16_t page);

}  // namespace quillo::viewer
