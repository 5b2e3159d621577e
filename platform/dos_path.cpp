/*
 * Folds DOS path text into a list of names from the root of drive C:. The drive is taken off
 * first, then a leading separator decides whether the list starts empty or as the current
 * directory, and the remaining names are added or removed in turn.
 */
#include "platform/dos_path.h"

#include "platform/dos.h"
#include "platform/text.h"

namespace pc {

namespace {

constexpr uint8_t kDriveC = 3;

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

uint8_t driveOf(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return 0;
  char letter = upperAscii(text[0]);
  // "C:" gives 3; "1:" gives FFh rather than 0, so it is refused as a drive instead of passing for
  // a name.
  return letter >= 'A' && letter <= 'Z' ? uint8_t(letter - 'A' + 1) : 0xFF;
}

DosPath parseDosPath(std::string_view text, const std::vector<std::string>& current) {
  DosPath path;
  uint8_t drive = driveOf(text);
  if (drive != 0) {
    if (drive != kDriveC) {
      path.error = doserr::invalidDrive;
      return path;
    }
    text.remove_prefix(2);
  }
  // "C:" alone is accepted and means the current directory.
  if (text.empty() && drive == 0) {
    path.error = doserr::pathNotFound;
    return path;
  }
  if (!text.empty() && isSeparator(text.front())) {
    text.remove_prefix(1);
  } else {
    path.names = current;
  }
  path.endsInSeparator = !text.empty() && isSeparator(text.back());
  while (!text.empty()) {
    size_t end = 0;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    std::string_view name = text.substr(0, end);
    text.remove_prefix(end < text.size() ? end + 1 : end);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!path.names.empty()) path.names.pop_back();
      continue;
    }
    while (name.size() > 1 && name.back() == '.') name.remove_suffix(1);
    if (name == ".") continue;  // "..." and longer runs of dots
    path.names.emplace_back(name);
  }
  return path;
}

}  // namespace pc
