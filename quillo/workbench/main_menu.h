// The workbench's main loop: the menu bar's items and what they do.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace quillo {

struct WorkbenchSettings {
  pc::FileName helpFile;  // the on-line help
  bool mono = false;
  uint8_t startAttribute = 0x07;
};

// The action code for a result of the editing shell: its menu keys mapped to
// their items, F1 to the on-line help, F5 (a mode toggle) back to Edit.
int ActionForShellResult(int result);

// Runs the main loop from action Edit until the user quits; returns the exit
// code.
int RunMainMenu(const WorkbenchSettings& settings);

}  // namespace quillo
