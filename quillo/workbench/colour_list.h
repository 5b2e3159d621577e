// The workbench's colour list as the command line builds it: the 14 roles of
// quillo/ui/colours.h, preset from the colour or the mono set, with single
// entries replaced by "/C" and the mono set forced by "/M". The start-up
// loads the result into the roles.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "quillo/ui/colours.h"

namespace quillo {

// Entry i is role i + 1.
using ColourList = std::array<uint8_t, kRoleCount>;

ColourList defaultColours(bool mono);

// Applies the numbers of a "/C" option (the text after "/C"): up to 14
// numbers separated by ":" replace the entries in order. A field that is 0,
// empty, not a decimal number or above 255 keeps its entry; fields after the
// fourteenth are ignored.
void applyColourOption(ColourList& list, std::string_view numbers);

// Makes the list the colour roles; `monoForced` records "/M" for the
// routines that choose between colour and mono values.
void loadColourList(const ColourList& list, bool monoForced);

}  // namespace quillo
