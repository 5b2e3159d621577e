/*
 * Checks the texts typed for an album's fields and says why one is refused. Each field check trims
 * blanks first and lets an empty text pass; a returned string is the reason, nullopt means fine.
 * Wherever number() is used, size and digits are tested before it, as it tests nothing itself.
 */
#include "catalog/table/album.h"

#include <cctype>

namespace catalog {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// False for empty text, so a missing part, as in ":30", is refused.
bool allDigits(std::string_view text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !text.empty();
}

// Needs digits only, and few of them: callers pass two or four, far from overflowing an int.
int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<std::string> checkYear(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  if (text.size() != 4 || !allDigits(text)) return "Year: four digits, such as 1977";
  int year = number(text);
  if (year < 1877 || year > 2099) return "Year: from 1877 to 2099";
  return std::nullopt;
}

std::optional<std::string> checkTracks(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  if (text.size() > 3 || !allDigits(text)) return "Tracks: a number from 0 to 999";
  return std::nullopt;
}

std::optional<std::string> checkRating(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  if (text.size() != 1 || text[0] < '0' || text[0] > '5') return "Rating: a number from 0 to 5";
  return std::nullopt;
}

std::optional<std::string> checkLength(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  const std::string reason = "Length: mm:ss or h:mm:ss, such as 42:17";
  // The last colon sets off the seconds in both forms: "1:02:45" becomes "1:02" and "45", and the
  // first colon of the rest then parts hours from minutes.
  size_t last = text.rfind(':');
  if (last == std::string_view::npos) return reason;
  std::string_view seconds = text.substr(last + 1);
  std::string_view rest = text.substr(0, last);
  if (seconds.size() != 2 || !allDigits(seconds) || number(seconds) > 59) return reason;
  size_t first = rest.find(':');
  // Without hours the minutes may pass 59: "75:30" is fine, "100:00" is not.
  if (first == std::string_view::npos) {
    // mm:ss
    if (rest.size() > 2 || !allDigits(rest)) return reason;
    return std::nullopt;
  }
  // h:mm:ss
  std::string_view hours = rest.substr(0, first);
  std::string_view minutes = rest.substr(first + 1);
  if (hours.size() != 1 || !allDigits(hours)) return reason;
  // A third colon ends up in the minutes, "02:03" in "1:02:03:04", and fails their size of two.
  if (minutes.size() != 2 || !allDigits(minutes) || number(minutes) > 59) return reason;
  return std::nullopt;
}

std::optional<std::string> checkAlbum(const Album& album) {
  if (trimmed(album.artist).empty() && trimmed(album.title).empty())
    return "Artist and title may not both be empty";
  return std::nullopt;
}

}  // namespace catalog
