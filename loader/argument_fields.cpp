/*
 * Reads numbers from comma-separated argument text. ArgumentFields::next() cuts a field off the
 * front of rest_, trims it and gives it to parseNumber, which picks the hexadecimal or decimal
 * parser. A parser that refuses leaves the zero next() started with.
 */
#include "loader/argument_fields.h"

namespace mirtax {

namespace {

constexpr size_t kFieldCharacters = 6;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool parseHex(std::string_view digits, int16_t& value) {
  // Four digits are the most that fit 16 bits; "FFFF" passes and comes out as -1.
  if (digits.empty() || digits.size() > 4) return false;
  uint16_t result = 0;
  for (char c : digits) {
    int d = hexDigit(c);
    if (d < 0) return false;
    result = uint16_t(result * 16 + d);
  }
  value = int16_t(result);
  return true;
}

bool parseDecimal(std::string_view text, int16_t& value) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) return false;
  int32_t result = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
    // Stops long input before it can overflow, but lets 32768 through, since "-32768" needs it;
    // the range check after the sign rejects it when positive.
    if (result > 32768) return false;
  }
  if (negative) result = -result;
  if (result < -32768 || result > 32767) return false;
  value = int16_t(result);
  return true;
}

}  // namespace

bool parseNumber(std::string_view text, int16_t& value) {
  if (!text.empty() && text[0] == '$') return parseHex(text.substr(1), value);
  return parseDecimal(text, value);
}

int16_t ArgumentFields::next() {
  size_t comma = rest_.find(',');
  std::string_view field;
  if (comma != std::string_view::npos) {
    // The comma stays in rest_, so later calls stop here too.
    if (comma == 0) return 0;
    field = rest_.substr(0, comma);
    rest_.remove_prefix(comma + 1);
  } else {
    if (!closingComma_ || rest_.empty()) return 0;
    field = rest_;
    rest_ = {};
    closingComma_ = false;
  }
  // The cut comes before the trimming, so leading blanks use up characters: "  12345" is read as
  // 1234.
  field = field.substr(0, kFieldCharacters);
  size_t start = field.find_first_not_of(" 0");
  if (start == std::string_view::npos) return 0;
  field.remove_prefix(start);
  field = field.substr(0, field.find(' '));
  int16_t value = 0;
  parseNumber(field, value);
  return value;
}

}  // namespace mirtax
