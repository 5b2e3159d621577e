// A text line on its way to a window row of the help file: tildes become
// link marks and colour codes, then the line is encoded with runs, link
// targets and colour codes, measured against the window and padded.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quillo/compiler/compile_failure.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/compiler/text_memory.h"

namespace quillo {

struct EncodedLine {
  std::vector<uint8_t> bytes;
  int width = 0;           // columns the row fills
  bool linkOpen = false;   // a link was left open at the end of the line
  bool hasColour = false;  // the line holds a colour code
  int overflow = -1;       // index of the first character beyond the window, if any

  void clear();
};

// Refuses the control characters 1 and 2 of the source, then turns "~C" (or
// "~c") into the colour code byte 2 and any other "~" into the link mark 1.
Outcome ConvertTildes(std::string_view source, MappedLine& line);

// The numbers of link targets by name (index + 1 of a name's first place),
// so that a link need not be looked for among all the names.
class CategoryIndex {
 public:
  void Build(std::span<const CategoryName> names);
  // 0 when the name is not there.
  uint8_t find(const std::string& name) const;

 private:
  std::unordered_map<std::string, uint8_t> numbers_;
};

// Encodes a converted line. Only ordinary characters form runs; the line's
// last byte is never part of one; a run of 4 or more is written as 0, count,
// character, shorter ones as they are, and the character 0 always as a run,
// so that it cannot be read as a frame mark. `categories` are the names a
// link may name (number = index + 1). `innerWidth` marks where the window
// ends, for EncodedLine::overflow. `index`, when given, holds exactly the
// names of `categories` and is used to find them.
Outcome EncodeLine(const MappedLine& line, std::span<const CategoryName> categories, int innerWidth,
                   EncodedLine& out, const CategoryIndex* index = nullptr);

// A row holding a colour code or an open link is filled to the window's
// inner width (a run of blanks when more than 2 are needed); then an open
// link is closed.
void PadLine(EncodedLine& line, int innerWidth);

}  // namespace quillo
