// The numeric arguments of CLEAR, SCROLL, MOVE LINES and FROM: comma-separated
// fields read one after another from the front of the argument text.
#pragma once
#include <cstdint>
#include <string_view>

namespace mirtax {

// A signed decimal number (-32768 to 32767, optional "-") or, after "$", a
// hexadecimal one (0 to FFFF, kept as its 16-bit pattern). False, with
// `value` untouched, when the text is no such number.
bool parseNumber(std::string_view text, int16_t& value);

// Reads the fields of one argument text. The text is viewed, not copied: it
// must outlive the reader.
class ArgumentFields {
 public:
  explicit ArgumentFields(std::string_view text) : rest_(text) {}

  // The next field's value. A missing or empty field is 0 and stops the
  // reading, so every field after it is 0 as well; a field that is no number
  // is 0 too. Only the first 6 characters of a field count.
  int16_t next();

 private:
  std::string_view rest_;
  // The comma appended to the text, until the last field has used it.
  bool closingComma_ = true;
};

}  // namespace mirtax
