// The few DOS services the start-up needs, through int 21h: standard output,
// whether a name exists, the full path of a name, the command tail and the
// size of the program's own block. Names and text travel through a small
// block of PC memory that each call takes from DOS and gives back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace quillo {

// Writes text to DOS standard output (handle 1).
void writeStandardOutput(std::string_view text);

// True when `name` is an existing file or directory. Names with wildcards
// ("*", "?") are never taken as existing.
bool nameExists(std::string_view name);

// The full DOS path of a name: drive, current directory of that drive and the
// name, with "/" turned into "\" and "." and ".." folded away. The letters
// the user typed keep their case.
pc::FileName fullPath(std::string_view name);

// The command tail in the current program's prefix (PSP:80h).
std::string commandTail();

// Gives the current program's block the size it needs (paragraphs), so that
// DOS can hand out the rest. Returns the DOS error or 0.
uint16_t keepProgramBlock(uint16_t paragraphs);

}  // namespace quillo
