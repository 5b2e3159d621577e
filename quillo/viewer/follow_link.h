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

// The function numbers of "SPECIAL" links.
namespace specialFunction {
constexpr uint8_t back = 0, lastUser = 200;  // 1-200: user-defined
constexpr uint8_t commandWaitNext = 246, commandNext = 247, commandWait = 248, command = 249,
                  dosPrompt = 250;
constexpr uint8_t printAll = 252, printCategory = 253, printPage = 254;
}  // namespace specialFunction

// The fields of link `link` (1-based) of the page's link table.
struct LinkFields {
  uint8_t category = 0;  // 0: the category on the screen; 255: "SPECIAL"
  bool stacked = false;
  uint8_t page = 0;          // the category's n-th page (0: its remembered page), or the function
  std::string_view command;  // inside the brackets, in the page buffer
};
LinkFields LinkFieldsOf(int link);

LinkOutcome FollowSelectedLink();
// Goes to (category, page) after pushing history, unless that is the page
// on the screen; true when it went.
bool JumpTo(uint8_t category, uint16_t page);

}  // namespace quillo::viewer
