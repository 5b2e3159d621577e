/*
 * Converts names between their host spelling and the forms DOS uses. One half checks and
 * capitalizes 8.3 names and lays names and patterns out in eleven fixed positions, so that
 * matching is a plain comparison by position. The other half goes the opposite way and picks a
 * host spelling for a new name from the letter case of an existing one.
 */
#include "platform/dos_names.h"

#include <cctype>

#include "platform/text.h"

namespace pc {

namespace {

constexpr std::string_view kNamePunctuation = "!#$%&'()-@^_`{}~";

bool isDosNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kNamePunctuation.find(c) != std::string_view::npos;
}

bool allDosNameChars(std::string_view s) {
  for (char c : s)
    if (!isDosNameChar(c)) return false;
  return true;
}

// Fills `field` (8 or 3 characters) from `part`.
void fillField(char* field, size_t width, std::string_view part) {
  size_t pos = 0;
  for (char c : part) {
    if (pos == width) break;
    if (c == '*') {
      while (pos < width) field[pos++] = '?';
      break;
    }
    field[pos++] = upperAscii(c);
  }
}

}  // namespace

std::optional<std::string> dosNameOf(std::string_view hostName) {
  size_t dot = hostName.find('.');
  std::string_view base = hostName.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : hostName.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  // A name that ends in its only dot is refused; a second dot ends up in the extension and fails
  // the character check below.
  if (dot != std::string_view::npos && ext.empty()) return std::nullopt;
  if (!allDosNameChars(base) || !allDosNameChars(ext)) return std::nullopt;
  return upperAscii(hostName);
}

FcbName fcbNameOf(std::string_view name) {
  FcbName out;
  out.fill(' ');
  // Splitting at the first dot would leave "." all blanks.
  if (name == "." || name == "..") {
    for (size_t i = 0; i < name.size(); ++i) out[i] = '.';
    return out;
  }
  size_t dot = name.find('.');
  fillField(out.data(), 8, name.substr(0, dot));
  if (dot != std::string_view::npos) fillField(out.data() + 8, 3, name.substr(dot + 1));
  return out;
}

bool fcbMatches(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

bool hasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

namespace {

bool isUpper(std::string_view text) {
  bool letters = false;
  for (char c : text) {
    if (std::islower(static_cast<unsigned char>(c))) return false;
    letters |= std::isupper(static_cast<unsigned char>(c)) != 0;
  }
  // Text without letters, such as "123", is not upper case, so spelledLike asks hasLetters first.
  return letters;
}

bool hasLetters(std::string_view text) {
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string inCase(std::string_view text, bool upper) {
  return upper ? upperAscii(text) : lowerAscii(text);
}

struct NameParts {
  std::string_view base, extension;
  bool dot = false;
};

NameParts partsOf(std::string_view name) {
  size_t dot = name.rfind('.');
  // Splits at the last dot; a name whose only dot comes first, like ".profile", is all base.
  if (dot == std::string_view::npos || dot == 0) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

}  // namespace

std::string spelledLike(std::string_view name, std::string_view model) {
  NameParts parts = partsOf(name), like = partsOf(model);
  bool wholeUpper = isUpper(model);
  auto spell = [&](std::string_view part, std::string_view modelPart) {
    if (equalIgnoringCase(part, modelPart)) return std::string(modelPart);
    // A model part without letters says nothing about case, so the whole model decides: "NOTE.1"
    // turns "note.bak" into "NOTE.BAK".
    return inCase(part, hasLetters(modelPart) ? isUpper(modelPart) : wholeUpper);
  };
  std::string out = spell(parts.base, like.base);
  // A model without an extension lends the case of its base: "README" gives "README.BAK".
  if (parts.dot) out += "." + spell(parts.extension, like.dot ? like.extension : like.base);
  return out;
}

}  // namespace pc
