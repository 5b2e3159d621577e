// The message window: what the catalogue tells the user and asks of them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/screen.h"

namespace catalog {

// Shows up to three lines in the message window and waits for a key; F1
// shows the help first. The caller draws its screen again afterwards.
void tell(Screen& screen, const std::vector<std::string>& lines);
// A question answered with Y or N (Esc is No).
bool askYesNo(Screen& screen, const std::vector<std::string>& lines);
// A line of text (a file name, a search text) typed in the message window;
// nothing when Esc was pressed or the input ended.
std::optional<std::string> askLine(Screen& screen, std::string_view question,
                                   std::string_view initial = {});
// The help screen, until a key is pressed.
void showHelp(Screen& screen);

}  // namespace catalog
