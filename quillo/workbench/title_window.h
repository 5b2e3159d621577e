// The title window the workbench shows when it starts without a file.
#pragma once

namespace quillo {

// A 42 x 8 window at column 20, row 8, in the messages colour, with the
// program's name, what it is for and "Any key to start..".
void ShowTitleWindow();

}  // namespace quillo
