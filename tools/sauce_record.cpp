#include "tools/sauce_record.h"

#include <algorithm>
#include <cstring>

#include "tools/screen_canvas.h"

namespace sqz {

namespace {

// Offsets in the record.
constexpr size_t kRecordBytes = 128;
constexpr size_t kFileSize = 90;
constexpr size_t kDataType = 94;
constexpr size_t kCommentCount = 104;
constexpr size_t kFlags = 105;
constexpr size_t kFontName = 106;
constexpr size_t kFontNameBytes = 22;
constexpr size_t kCommentLineBytes = 64;
constexpr uint8_t kCharacterData = 1;
constexpr uint8_t kIceColoursFlag = 0x01;
constexpr const char* kCodePage437Font = "IBM VGA";

bool startsWith(std::span<const uint8_t> bytes, size_t at, const char* text) {
  size_t n = std::strlen(text);
  return at + n <= bytes.size() && std::memcmp(bytes.data() + at, text, n) == 0;
}

}  // namespace

SauceSplit splitSauce(std::span<const uint8_t> file) {
  size_t end = file.size();
  if (end < kRecordBytes || !startsWith(file, end - kRecordBytes, "SAUCE00")) return {file, {}};
  std::span<const uint8_t> r = file.subspan(end - kRecordBytes);
  end -= kRecordBytes;
  size_t comments = r[kCommentCount];
  size_t block = 5 + comments * kCommentLineBytes;
  if (comments > 0 && block <= end && startsWith(file, end - block, "COMNT")) end -= block;

  SauceRecord record;
  // The flags and the font name are those of character data (ANSI art and
  // its kin); other data types use the bytes for other things.
  if (r[kDataType] == kCharacterData) {
    record.iceColours = (r[kFlags] & kIceColoursFlag) != 0;
    auto font = r.subspan(kFontName, kFontNameBytes);
    auto nul = std::find(font.begin(), font.end(), 0);
    record.fontName.assign(font.begin(), nul);
    record.fontName.erase(record.fontName.find_last_not_of(' ') + 1);
  }
  return {file.first(end), record};
}

std::string makeSauceRecord(size_t artBytes, bool iceColours) {
  std::string r = "SAUCE00";
  r.resize(kFileSize, ' ');  // title, author, group and date left blank
  for (int i = 0; i < 4; ++i) r += char((artBytes >> (8 * i)) & 0xFF);
  r += char(kCharacterData);
  r += char(1);  // ANSI
  r += std::string{char(kColumns), 0, char(kRows), 0, 0, 0, 0, 0};
  r += char(0);  // no comment lines
  r += char(iceColours ? kIceColoursFlag : 0);
  r += kCodePage437Font;
  r.resize(kRecordBytes, '\0');
  return r;
}

}  // namespace sqz
