/*
 * Converts bytes and windows between text and numbers. Parsing is strict: a field must be used up
 * to its last character, or the result is empty.
 */
#include "tools/number_fields.h"

#include <array>
#include <charconv>

namespace sqz {

std::optional<uint8_t> parseHexByte(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  // "0x" alone is empty by now and fails here.
  if (text.empty() || text.size() > 2) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return uint8_t(value);
}

std::optional<Window> parseWindow(std::string_view text) {
  std::array<int, 4> v{};
  for (size_t i = 0; i < v.size(); ++i) {
    size_t comma = text.find(',');
    std::string_view field = text.substr(0, comma);
    // Three characters at most, so the number always fits an int. Whether it lies on the screen is
    // not checked.
    if (field.empty() || field.size() > 3) return std::nullopt;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v[i]);
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    // The comma must be missing after the fourth field and only there, which refuses both "2,1,25"
    // and "2,1,25,80,".
    if ((comma == std::string_view::npos) != (i == v.size() - 1)) return std::nullopt;
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  }
  return Window{v[0], v[1], v[2], v[3]};
}

std::string hexByte(uint8_t value) {
  const char* digits = "0123456789ABCDEF";
  return {digits[value >> 4], digits[value & 0x0F]};
}

std::string windowText(const Window& w) {
  return std::to_string(w.top) + "," + std::to_string(w.left) + "," + std::to_string(w.bottom) +
         "," + std::to_string(w.right);
}

}  // namespace sqz
