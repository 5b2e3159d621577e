// Categories, pages, frames and page settings: the directives that shape
// pages, the text lines that fill them, and the end of the file. Each
// directive procedure takes the text after its keyword.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"
#include "quillo/compiler/compile_state.h"

namespace quillo {

Outcome CategoryDirective(CompileState& s, std::string_view operand);
Outcome PageDirective(CompileState& s, std::string_view operand);
Outcome AutopageDirective(CompileState& s, std::string_view operand);
Outcome OverlayDirective(CompileState& s, std::string_view operand);
Outcome DelayDirective(CompileState& s, std::string_view operand);
Outcome WindowDirective(CompileState& s, std::string_view operand);
Outcome ColorsDirective(CompileState& s, std::string_view operand);
Outcome BorderDirective(CompileState& s, std::string_view operand);

// A text line of the compile pass.
Outcome CompileTextLine(CompileState& s, std::string_view line);

// The table offsets and counts the header is patched with.
struct HelpFileEnd {
  uint8_t categoryCount = 0;
  uint16_t pageCount = 0;
  uint32_t categoryTableOffset = 0;
  uint32_t pageTableOffset = 0;
  std::array<uint8_t, hlp::headerPatchSize> Patch() const {
    return HeaderPatch(categoryCount, pageCount, categoryTableOffset, pageTableOffset);
  }
};

// After the compile pass: a source without categories is refused; otherwise
// the last page is closed (and its size checked like every other page's) and
// the tables are written. The name table holds the scanned names, or as many
// as the compile pass made when it made more, so that every category the
// header counts has its name.
Outcome FinishHelpFile(CompileState& s, HelpFileEnd& end);

}  // namespace quillo
