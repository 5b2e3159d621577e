/*
 * Cuts a command-line name into FCB fields in one pass: blanks and perhaps one separator, then
 * drive, name and extension. A single index moves through the text across these steps, so their
 * order matters, and its final value is reported as the characters consumed. Fields that get no
 * text are blanked or kept as the options ask.
 */
#include "platform/dos_fcb.h"

#include "platform/text.h"

namespace pc {

namespace {

constexpr uint8_t kDriveC = 3;
constexpr std::string_view kSeparators = ":.;,=+";
constexpr std::string_view kTerminators = ":.;,=+/\"[]<>|\\";

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool ends(char c) {
  return uint8_t(c) <= 0x20 || kTerminators.find(c) != std::string_view::npos;
}

struct Field {
  bool given = false;
  bool wild = false;
};

// Reads name characters into `out` (width 8 or 3): capitals, "*" filling the
// rest with "?", characters beyond the width read and dropped.
Field readField(std::string_view text, size_t& i, uint8_t* out, size_t width) {
  Field field;
  std::array<uint8_t, 8> chars;
  chars.fill(' ');
  size_t pos = 0;
  while (i < text.size() && !ends(text[i])) {
    char c = text[i++];
    field.given = true;
    if (c == '*') {
      field.wild = true;
      while (pos < width) chars[pos++] = '?';
      continue;
    }
    if (c == '?') field.wild = true;
    if (pos < width) chars[pos++] = uint8_t(upperAscii(c));
  }
  if (field.given)
    for (size_t k = 0; k < width; ++k) out[k] = chars[k];
  return field;
}

}  // namespace

FcbParseResult parseFcbName(std::string_view text, uint8_t options, FcbFields& fields) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  skipBlanks();
  if ((options & fcbparse::skipSeparators) && i < text.size() &&
      kSeparators.find(text[i]) != std::string_view::npos) {
    ++i;
    skipBlanks();
  }

  bool badDrive = false;
  if (i + 1 < text.size() && text[i + 1] == ':') {
    char letter = upperAscii(text[i]);
    uint8_t drive = uint8_t(letter - 'A' + 1);
    // A wrong drive is only noted here. Parsing continues and fills name and extension, and FFh
    // later takes precedence over the wildcard status.
    badDrive = drive != kDriveC;
    fields[0] = drive;
    i += 2;
  } else if (!(options & fcbparse::keepDrive)) {
    fields[0] = 0;
  }

  Field name = readField(text, i, fields.data() + 1, 8);
  if (!name.given && !(options & fcbparse::keepName))
    for (size_t k = 1; k <= 8; ++k) fields[k] = ' ';

  Field ext;
  bool dot = i < text.size() && text[i] == '.';
  if (dot) {
    ++i;
    ext = readField(text, i, fields.data() + 9, 3);
  }
  // A dot with nothing after it blanks the extension even under keepExtension.
  if (!ext.given && (dot || !(options & fcbparse::keepExtension)))
    for (size_t k = 9; k <= 11; ++k) fields[k] = ' ';

  FcbParseResult result;
  result.consumed = i;
  result.status = badDrive ? 0xFF : (name.wild || ext.wild) ? 0x01 : 0x00;
  return result;
}

}  // namespace pc
