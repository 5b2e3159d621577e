/*
 * Upper-cases code page 437 letters, parses decimal integers and builds runs of one character.
 */
#include "quillo/strings.h"

#include <array>
#include <climits>
#include <cstdint>
#include <utility>

namespace quillo {

namespace {

// Lower-case letters of code page 437 above 7Fh and their capitals.
constexpr std::array<std::pair<uint8_t, uint8_t>, 8> kCapitals{{
    {0x81, 0x9A},  // u-umlaut
    {0x82, 0x90},  // e-acute
    {0x84, 0x8E},  // a-umlaut
    {0x86, 0x8F},  // a-ring
    {0x87, 0x80},  // c-cedilla
    {0x91, 0x92},  // ae
    {0x94, 0x99},  // o-umlaut
    {0xA4, 0xA5},  // n-tilde
}};

}  // namespace

char UpperCaseChar(char c) {
  // Where char is signed, codes above 7Fh are negative and would never equal the table's values
  // without this cast.
  auto code = static_cast<uint8_t>(c);
  for (auto [lower, upper] : kCapitals)
    if (code == lower) return static_cast<char>(upper);
  return pc::upperAscii(c);
}

std::optional<int> ParseInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Blank text or a lone sign ends here, with no digit to read.
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked at each digit so that a long number cannot overflow value. The extra 1 lets
    // "-2147483648" through; without the minus the range test below refuses it.
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

String RepeatChar(char c, size_t n) {
  String out;
  n = std::min(n, String::capacity());
  for (size_t i = 0; i < n; ++i) out.append(c);
  return out;
}

}  // namespace quillo
