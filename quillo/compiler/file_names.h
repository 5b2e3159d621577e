// File names as the compiler shows and derives them: relative to the
// current directory, shortened for the compile window, and the help file
// named after its source.
#pragma once
#include <string>
#include <string_view>

#include "platform/text.h"

namespace quillo {

// Where names are relative to: the current drive (0 = A) and its current
// directory ("SUB\DIR", empty at the root).
struct DosPlace {
  uint8_t drive = 2;
  std::string directory;
};

// A full name ("C:\SUB\DIR\FILE.HLS") relative to the current directory
// when it lies below it ("FILE.HLS"); any other name as it is.
pc::FileName RelativeName(std::string_view fullName, const DosPlace& here);

// The name itself when it has at most `width` characters, else "..." and
// its last width - 3 characters.
std::string ShortenedName(std::string_view name, size_t width);

// The help file of a source: the last "." among the last four characters,
// when it comes after the last "\", starts the extension, which is replaced
// by ".HLP"; without one ".HLP" is appended.
pc::FileName HelpFileNameFor(std::string_view sourceName);

// A name for the help file while it is being written, in its directory:
// the help file's name with the extension ".$" and two digits.
pc::FileName ScratchNameFor(std::string_view helpFileName, int attempt);

}  // namespace quillo
