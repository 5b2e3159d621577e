/*
 * Builds upper-case DOS names and takes them apart. FullName comes first and asks CurrentDirectory
 * for a missing drive or directory; RelativeName and DirectoryPart then cut its result.
 * FileNamePart and ShortenLeft work on the given text alone, without asking DOS.
 */
#include "quillo/picker/name_ops.h"

#include "platform/text.h"
#include "quillo/ui/dos_files.h"

namespace quillo {
namespace {

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = pc::upperAscii(c);
  return s;
}

}  // namespace

std::string CurrentDirectory() {
  const uint8_t drive = currentDrive();
  std::string here = std::string(1, char('A' + drive)) + ":\\";
  DosScratch scratch(DosFiles::scratchBytes(64), DosScratch::Source::dosOrProgramBlock);
  DosFiles dos(scratch);
  // Without scratch memory or an answer from DOS, the drive's root is returned.
  if (dos.usable())
    if (std::optional<std::string> directory = dos.currentDirectory(drive)) here += *directory;
  return here;
}

std::string FullName(std::string_view name) {
  std::string s = Upper(name);
  if (!s.empty() && s[0] == '\\') s = CurrentDirectory().substr(0, 2) + s;
  // At the root this gives "C:\\NAME", which the next step reduces to "C:\NAME".
  if (s.find(':') == std::string::npos) s = CurrentDirectory() + "\\" + s;
  if (size_t colon = s.find(':');
      colon != std::string::npos && s.compare(colon + 1, 2, "\\\\") == 0)
    s.erase(colon + 1, 1);
  return s;
}

std::string RelativeName(std::string_view name) {
  std::string full = FullName(name);
  std::string here = CurrentDirectory();
  // The closing "\" keeps C:\SUB from matching the start of C:\SUBDIR\A.TXT.
  if (here.back() != '\\') here += '\\';
  if (full.size() > here.size() && full.compare(0, here.size(), here) == 0)
    return full.substr(here.size());
  return full;
}

std::string FileNamePart(std::string_view name) {
  std::string s = Upper(name);
  if (size_t cut = s.find_last_of("\\:"); cut != std::string::npos) s.erase(0, cut + 1);
  return s;
}

std::string DirectoryPart(std::string_view name) {
  std::string full = FullName(name);
  size_t cut = full.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
}

std::string ShortenLeft(std::string_view text, size_t n) {
  if (text.size() <= n) return std::string(text);
  // With n = 10, a text of 12 characters becomes "..." and its last 8.
  size_t keep = n >= 2 ? n - 2 : 0;
  return "..." + std::string(text.substr(text.size() - keep));
}

}  // namespace quillo
