// The ten most recently edited files; entry 1 is the file in the editor.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace quillo {

struct RecentFile {
  pc::FileName name;    // full path; empty when the slot is free
  uint16_t offset = 0;  // the editor's cursor offset in that file
};

using RecentFiles = std::array<RecentFile, 10>;

// Puts `name` (made a FullName) at entry 1, taking the offset it had when it
// was among entries 1-9 (0 when not), and returns that offset.
uint16_t RecentFilesAdd(std::string_view name, RecentFiles& list);

}  // namespace quillo
