// File-control-block name parsing (DOS function 29h): a file name in command
// line text turned into the drive, name and extension fields of an FCB.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

namespace fcbparse {
constexpr uint8_t skipSeparators = 0x01;  // skip one leading separator (after blanks)
constexpr uint8_t keepDrive = 0x02;       // leave the drive byte when no drive is given
constexpr uint8_t keepName = 0x04;        // leave the name when none is given
constexpr uint8_t keepExtension = 0x08;   // leave the extension when none is given
}  // namespace fcbparse

// Drive byte, eight name characters, three extension characters.
using FcbFields = std::array<uint8_t, 12>;

struct FcbParseResult {
  uint8_t status = 0;   // 00h plain name, 01h wildcards, FFh invalid drive
  size_t consumed = 0;  // characters of the text taken, up to just after the name
};

// Parses the name at the start of `text` into `fields`, which holds the FCB's
// present contents on entry (the keep options leave parts of it alone).
// Only drive C: is valid.
FcbParseResult parseFcbName(std::string_view text, uint8_t options, FcbFields& fields);

}  // namespace pc
