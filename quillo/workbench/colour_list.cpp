#include "quillo/workbench/colour_list.h"

#include <charconv>

#include "platform/layout.h"
#include "quillo/ui/machine.h"

namespace quillo {

void applyColourOption(ColourList& list, std::string_view numbers) {
  size_t entry = 0;
  while (entry < list.size()) {
    size_t colon = numbers.find(':');
    std::string_view field = numbers.substr(0, colon);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    bool number = !field.empty() && ec == std::errc() && end == field.data() + field.size();
    if (number && value >= 1 && value <= 255) list[entry] = uint8_t(value);
    ++entry;
    if (colon == std::string_view::npos) break;
    numbers.remove_prefix(colon + 1);
  }
}

bool monochromeAdapter() {
  uint16_t equipment = machine().memory().word(pc::layout::biosData, pc::layout::bda::equipment);
  return (equipment & 0x30) == 0x30;
}

}  // namespace quillo
