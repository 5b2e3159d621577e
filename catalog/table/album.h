// One album of the catalogue, the table's field layout, and the checks the
// form makes when a field is left.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace catalog {

// Text fields hold code page 437 bytes as stored in the table (the screens are
// code page 437). Numbers are 0 when unknown; `added` is YYYYMMDD.
struct Album {
  std::string artist, title, label, catno;
  int year = 0;
  std::string format, genre, studio, producer, length;
  int tracks = 0;
  int rating = 0;
  std::string notes;
  std::string added;  // YYYYMMDD
  bool deleted = false;

  bool operator==(const Album&) const = default;
};

// The table's fields, in their order: name, dBase type (C, N or D), width.
struct FieldLayout {
  const char* name;
  char type;
  int width;
};
inline constexpr std::array<FieldLayout, 14> albumFields{{
    {"ARTIST", 'C', 40},
    {"TITLE", 'C', 50},
    {"LABEL", 'C', 30},
    {"CATNO", 'C', 20},
    {"YEAR", 'N', 4},
    {"FORMAT", 'C', 12},
    {"GENRE", 'C', 20},
    {"STUDIO", 'C', 30},
    {"PRODUCER", 'C', 30},
    {"LENGTH", 'C', 8},
    {"TRACKS", 'N', 3},
    {"RATING", 'N', 1},
    {"NOTES", 'C', 60},
    {"ADDED", 'D', 8},
}};

// Field checks as the form makes them when a field is left: empty when the
// text is fine (an empty field is fine), else the reason for the status row.
std::optional<std::string> checkYear(std::string_view text);    // 4 digits, 1877-2099
std::optional<std::string> checkTracks(std::string_view text);  // 0-999
std::optional<std::string> checkRating(std::string_view text);  // 0-5
std::optional<std::string> checkLength(std::string_view text);  // mm:ss or h:mm:ss
// ARTIST and TITLE may not both be empty.
std::optional<std::string> checkAlbum(const Album& album);

// Today's date as `added` holds it (YYYYMMDD, local time).
std::string todayYmd();

}  // namespace catalog
