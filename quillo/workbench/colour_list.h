// The workbench's colour list: 14 text attributes, one per screen role, with
// a set for colour displays and one for monochrome displays. The command line
// may replace single entries ("/C") or force the mono set ("/M").
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillo {

constexpr size_t kColourCount = 14;
using ColourList = std::array<uint8_t, kColourCount>;

// Entries in the order the "/C" option numbers them (1-based there).
enum class ColourRole : uint8_t {
  editorText,
  editorHeader,
  editorBlock,
  editorHighlight,
  editorBorder,
  messages,
  compileWindow,
  statusLine,
  topLineHighlight,
  commandHelpWindow,
  filenameBorder,
  filenameHeading,
  filenameText,
  filenameCursor,
};

constexpr ColourList kColourSet = {0x02, 0x07, 0x0C, 0x1E, 0x03, 0x1E, 0x3F,
                                   0x1E, 0x0C, 0x74, 0x71, 0x74, 0x71, 0x4E};
constexpr ColourList kMonoSet = {0x07, 0x0F, 0x0F, 0x70, 0x07, 0x70, 0x70,
                                 0x70, 0x0F, 0x07, 0x70, 0x70, 0x70, 0x0F};

constexpr uint8_t colourOf(const ColourList& list, ColourRole role) {
  return list[size_t(role)];
}

// Applies the numbers of a "/C" option (the text after "/C"): up to 14
// numbers separated by ":" replace the entries in order. A field that is 0,
// empty, not a decimal number or above 255 keeps its entry; fields after the
// fourteenth are ignored.
void applyColourOption(ColourList& list, std::string_view numbers);

// True when the equipment word at 0040h:0010h reports a monochrome display
// (bits 4-5 both set).
bool monochromeAdapter();

}  // namespace quillo
