// SAUCE records: the 128-byte trailer that art tools put after ANSI art (and
// its optional comment block), saying the picture's size, its font and
// whether attribute bit 7 means a bright background (iCE colours) instead of
// blinking.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sqz {

struct SauceRecord {
  bool iceColours = false;  // non-blinking mode: bright backgrounds
  std::string fontName;     // "IBM VGA" and the like; empty when not given
};

struct SauceSplit {
  std::span<const uint8_t> art;  // the bytes before the record and its comments
  std::optional<SauceRecord> record;
};
// The file's trailing SAUCE record, when it has one, and what comes before it.
SauceSplit splitSauce(std::span<const uint8_t> file);

// The record for `artBytes` bytes of 80 x 25 ANSI art in code page 437 (the
// font "IBM VGA"), with the iCE colours flag when `iceColours`.
std::string makeSauceRecord(size_t artBytes, bool iceColours);

}  // namespace sqz
