// DOS path text taken apart: the drive, and the names from the drive's root
// with ".", ".." and doubled separators folded away. Both "\" and "/"
// separate names. Nothing here looks at the host.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct DosPath {
  uint16_t error = 0;  // invalidDrive for a drive other than C:, pathNotFound for no name at all
  std::vector<std::string> names;  // from the root; the last one is the named entry
  bool endsInSeparator = false;    // "SUB\" names the directory, as "SUB" does
};

// `current` holds the names of the current directory, from the root. ".."
// at the root stays at the root. A name's trailing dots go ("FILE." is FILE).
DosPath parseDosPath(std::string_view text, const std::vector<std::string>& current);

// The drive number a path names: 0 without a drive, 1 for A: and so on;
// 0xFF when the letter is not one.
uint8_t driveOf(std::string_view text);

}  // namespace pc
