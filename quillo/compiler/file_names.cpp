/*
 * Derives display names and output names from full DOS paths by working on the text alone, without
 * asking DOS whether a file exists.
 */
#include "quillo/compiler/file_names.h"

namespace quillo {

pc::FileName RelativeName(std::string_view fullName, const DosPlace& here) {
  std::string prefix;
  prefix += char('A' + here.drive);
  prefix += ":\\";
  if (!here.directory.empty()) prefix += pc::upperAscii(here.directory) + "\\";
  // The name must be longer than the prefix, so the result is never empty.
  if (fullName.size() > prefix.size() &&
      pc::equalIgnoringCase(fullName.substr(0, prefix.size()), prefix))
    return pc::FileName(fullName.substr(prefix.size()));
  return pc::FileName(fullName);
}

std::string ShortenedName(std::string_view name, size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width <= 3) return std::string(name.substr(name.size() - width));
  return "..." + std::string(name.substr(name.size() - (width - 3)));
}

namespace {

// Where the extension starts, or npos.
size_t extensionStart(std::string_view name) {
  size_t dot = name.rfind('.');
  // "A.HTML" has four characters after its dot, so it counts as having no extension and becomes
  // "A.HTML.HLP".
  if (dot == std::string_view::npos || dot + 4 < name.size()) return std::string_view::npos;
  size_t slash = name.rfind('\\');
  if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
  return dot;
}

}  // namespace

pc::FileName HelpFileNameFor(std::string_view sourceName) {
  size_t dot = extensionStart(sourceName);
  std::string base(dot == std::string_view::npos ? sourceName : sourceName.substr(0, dot));
  // A full 80-character name loses the end of its base, never the extension.
  if (base.size() > pc::FileName::capacity() - 4) base.resize(pc::FileName::capacity() - 4);
  return pc::FileName(base + ".HLP");
}

pc::FileName ScratchNameFor(std::string_view helpFileName, int attempt) {
  // Expects a name ending in a four-character extension, as HelpFileNameFor() returns. Attempt 7
  // gives ".$07", the same length, so the name still fits; attempt 100 repeats ".$00".
  std::string base(helpFileName.substr(0, helpFileName.size() - 4));  // without ".HLP"
  char digits[3] = {char('0' + (attempt / 10) % 10), char('0' + attempt % 10), 0};
  return pc::FileName(base + ".$" + digits);
}

}  // namespace quillo
