// File names as the editor builds them: the full path of a typed name, and
// the names a save works with (backup and scratch names).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace quillo {

// The current directory of a drive (0 = A) as DOS gives it ("SUB\DIR", empty
// at the root), or nothing when it cannot be had.
using DirectoryLookup = std::function<std::optional<std::string>(uint8_t drive)>;

// ExpandFileName given the current drive (0 = A) and a way to ask for a
// drive's current directory; a drive without one counts as at its root.
pc::FileName expandFileName(std::string_view name, std::string_view defaultExtension,
                            uint8_t currentDrive, const DirectoryLookup& directoryOf);

// The name with its extension replaced by `extension` (the dot stays), or
// with "." and `extension` appended when the last component has no dot; the
// search for the dot stops at the last "\" or ":".
std::string withExtension(std::string_view name, std::string_view extension);

// The scratch names next to `name` that a write puts its bytes in before
// the file takes the name, in the order they are tried; `name` itself is
// never among them.
std::vector<std::string> scratchNames(std::string_view name);

// Whether the last component names a DOS character device (PRN, NUL, ...),
// which DOS finds whatever extension follows.
bool namesDevice(std::string_view name);

}  // namespace quillo
