/*
 * Builds the workbench's colour list from a preset, overlays numbers from an option text and loads
 * the result into the colour roles.
 */
#include "quillo/workbench/colour_list.h"

#include <charconv>

namespace quillo {

ColourList defaultColours(bool mono) {
  ColourList list{};
  for (size_t i = 0; i < kRoleCount; ++i)
    list[i] = mono ? kColourRoles[i].mono : kColourRoles[i].colour;
  return list;
}

void applyColourOption(ColourList& list, std::string_view numbers) {
  size_t entry = 0;
  while (entry < list.size()) {
    size_t colon = numbers.find(':');
    std::string_view field = numbers.substr(0, colon);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    bool number = !field.empty() && ec == std::errc() && end == field.data() + field.size();
    // A rejected field still uses up its place: "4::0:300:7" sets entry 0 to 4 and entry 4 to 7,
    // leaving entries 1 to 3 alone.
    if (number && value >= 1 && value <= 255) list[entry] = uint8_t(value);
    ++entry;
    if (colon == std::string_view::npos) break;
    numbers.remove_prefix(colon + 1);
  }
}

void loadColourList(const ColourList& list, bool monoForced) {
  LoadColourRoles(monoForced || IsMonoEquipment());
  // Overwrites the preset just loaded, so the list has the last word.
  for (size_t i = 0; i < kRoleCount; ++i) SetColourRole(int(i + 1), list[i]);
  Dialogs().monoForced = monoForced;
}

}  // namespace quillo
