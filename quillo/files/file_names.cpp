/*
 * Completes, takes apart and shortens DOS path names as text, without checking that the files
 * exist. Where a name lacks a drive or directory, the missing part comes from DOS through a
 * DosScratch that lives just for that question, and the root stands in when the directory cannot
 * be had. Full names are formed in three ways: expandFileName upper-cases, resolves dot steps and
 * adds a default extension; FullName upper-cases and puts the current place in front; fullPath
 * resolves steps, accepts both slashes and keeps the case of the parts. DirectoryPart and the
 * short form of RelativeName build on FullName.
 */
#include "quillo/files/file_names.h"

#include <array>
#include <vector>

#include "quillo/files/dos_files.h"

namespace quillo {

namespace {

bool endsName(char c) {
  constexpr std::string_view kStops = " \"+,/;<=>[]|";
  // The cast keeps characters from 128 up from looking negative where char is signed; they are
  // allowed in names.
  return static_cast<unsigned char>(c) < 32 || kStops.find(c) != std::string_view::npos;
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = pc::upperAscii(c);
  return s;
}

// Where the last component of a path starts.
size_t lastComponent(std::string_view name) {
  size_t stop = name.find_last_of("\\:");
  return stop == std::string_view::npos ? 0 : stop + 1;
}

// "\A\.\B\..\C" -> "\A\C". Empty steps inside the path are dropped; an empty
// last step (a name ending in "\") stays, so the result still ends in "\".
std::string resolveSteps(std::string_view path) {
  // The steps are views into `path` and are joined before it goes away.
  std::vector<std::string_view> steps;
  size_t start = 1;  // past the leading "\"
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view step = path.substr(start, end - start);
    bool last = end == path.size();
    if (step == "..") {
      // A ".." with nothing left above it is ignored, so a path cannot climb past the root.
      if (!steps.empty()) steps.pop_back();
    } else if (step != "." && (!step.empty() || last)) {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string out;
  for (std::string_view step : steps) {
    out += '\\';
    out += step;
  }
  return out.empty() ? "\\" : out;
}

// The current drive and its directory; the root when DOS cannot be asked.
DosPlace currentPlace() {
  DosPlace here;
  here.drive = currentDrive();
  // The 64 bytes are the room DOS needs for a directory name.
  DosScratch scratch(DosFiles::ScratchBytes(64), DosScratch::Source::dosOrProgramBlock);
  DosFiles dos(scratch);
  if (dos.Usable())
    if (std::optional<std::string> directory = dos.currentDirectory(here.drive))
      here.directory = *directory;
  return here;
}

// Where the extension starts, or npos.
size_t extensionStart(std::string_view name) {
  size_t dot = name.rfind('.');
  // More than three characters after the dot do not count as an extension: "A.TEXT" has its dot at
  // 1, and 1 + 4 is less than 6.
  if (dot == std::string_view::npos || dot + 4 < name.size()) return std::string_view::npos;
  size_t slash = name.rfind('\\');
  // A dot before the last backslash belongs to a directory, as in "A.B\C".
  if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
  return dot;
}

}  // namespace

// --- The current place ------------------------------------------------------

std::string CurrentDirectory() {
  const DosPlace here = currentPlace();
  // In the root the result ends in a backslash ("C:\"), elsewhere it does not ("C:\DOCS").
  // FullName has to allow for this.
  return std::string(1, char('A' + here.drive)) + ":\\" + here.directory;
}

// --- Full names ---------------------------------------------------------------

pc::FileName expandFileName(std::string_view name, std::string_view defaultExtension,
                            uint8_t currentDrive, const DirectoryLookup& directoryOf) {
  // The name ends at the first stop character, so "A.TXT /X" counts as "A.TXT".
  size_t cut = 0;
  while (cut < name.size() && !endsName(name[cut])) ++cut;
  std::string rest = pc::upperAscii(name.substr(0, cut));

  char drive = 0;
  if (rest.size() >= 2 && rest[1] == ':' && isLetter(rest[0])) {
    drive = rest[0];
    rest.erase(0, 2);
  } else {
    drive = char('A' + currentDrive);
  }

  std::string path;
  if (!rest.empty() && rest[0] == '\\') {
    path = rest;
  } else {
    std::string directory = directoryOf(uint8_t(drive - 'A')).value_or("");
    // The leading backslash is what resolveSteps expects to skip. An empty directory adds no
    // second one.
    path = "\\" + directory + (directory.empty() ? "" : "\\") + rest;
  }
  // Steps are resolved before the search for a dot; a last step of ".." would otherwise pass for a
  // name with an extension.
  path = resolveSteps(path);
  if (path.find('.', lastComponent(path)) == std::string::npos)
    path += pc::upperAscii(defaultExtension);
  return pc::FileName(std::string(1, drive) + ":" + path);
}

pc::FileName ExpandFileName(std::string_view name, std::string_view defaultExtension) {
  auto directoryOf = [](uint8_t drive) -> std::optional<std::string> {
    DosScratch scratch(DosFiles::namesBytes, DosScratch::Source::dos);
    if (!scratch.Usable()) return std::nullopt;  // no memory for the call: the root stands in
    return DosFiles(scratch).currentDirectory(drive);
  };
  return expandFileName(name, defaultExtension, currentDrive(), directoryOf);
}

std::string FullName(std::string_view name) {
  std::string s = Upper(name);
  // A name from the root lacks just the drive, so the first two characters of the current
  // directory are enough.
  if (!s.empty() && s[0] == '\\') s = CurrentDirectory().substr(0, 2) + s;
  if (s.find(':') == std::string::npos) s = CurrentDirectory() + "\\" + s;
  // In the root, "C:\" + "\" + "A.TXT" doubles the backslash; one of them is removed here.
  if (size_t colon = s.find(':');
      colon != std::string::npos && s.compare(colon + 1, 2, "\\\\") == 0)
    s.erase(colon + 1, 1);
  return s;
}

pc::FileName fullPath(std::string_view name) {
  char drive = char('A' + currentDrive());
  if (name.size() >= 2 && name[1] == ':') {
    drive = pc::upperAscii(name[0]);
    name.remove_prefix(2);
  }
  std::vector<std::string> parts;
  // Called first for the current directory and then for the name, with both adding to the same
  // list, so a ".." in the name climbs out of the current directory: "A\B" and "..\C" give A, C.
  auto addParts = [&parts](std::string_view path) {
    size_t at = 0;
    while (at <= path.size()) {
      size_t end = at;
      while (end < path.size() && !isSeparator(path[end])) ++end;
      std::string_view part = path.substr(at, end - at);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      at = end + 1;
    }
  };
  // The directory asked for is that of the name's own drive, so "D:X" starts from where D: stands.
  if (name.empty() || !isSeparator(name[0])) {
    DosScratch scratch(DosFiles::namesBytes, DosScratch::Source::dos);
    std::string directory;
    if (scratch.Usable())
      directory = DosFiles(scratch).currentDirectory(uint8_t(drive - 'A')).value_or("");
    addParts(directory);
  }
  addParts(name);
  std::string path{drive, ':'};
  for (const std::string& part : parts) path += "\\" + part;
  // Without parts the name would be just "C:", which means the drive's current directory and not
  // its root.
  if (parts.empty()) path += '\\';
  return pc::FileName(path);
}

// --- Parts ------------------------------------------------------------------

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

std::string WithExtension(std::string_view name, std::string_view extension) {
  size_t dot = name.rfind('.');
  // A dot in a directory name is no extension: "A.B\C" with "TXT" becomes "A.B\C.TXT". The
  // extension is passed without its dot.
  if (dot == std::string_view::npos || dot < lastComponent(name)) dot = name.size();
  return std::string(name.substr(0, dot)) + "." + std::string(extension);
}

bool NamesDevice(std::string_view name) {
  constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "LPT1", "COM1"};
  std::string_view last = name.substr(lastComponent(name));
  // DOS takes a device name as the device whatever directory or extension goes with it, so
  // "C:\X\NUL.TXT" counts too.
  last = last.substr(0, last.find('.'));
  for (std::string_view device : kDevices)
    if (pc::equalIgnoringCase(last, device)) return true;
  return false;
}

// --- Names for showing --------------------------------------------------------

std::string RelativeName(std::string_view fullName, const DosPlace& here, DirectoryCase rule) {
  std::string prefix;
  prefix += char('A' + here.drive);
  prefix += ":\\";
  // The closing backslash makes the match end at a whole directory name: "C:\A\" does not match
  // "C:\AB\X".
  if (!here.directory.empty()) prefix += here.directory + "\\";
  // A name equal to the prefix is returned whole, since cutting it would leave nothing to show.
  if (fullName.size() > prefix.size()) {
    std::string_view start = fullName.substr(0, prefix.size());
    if (rule == DirectoryCase::ignored ? pc::equalIgnoringCase(start, prefix) : start == prefix)
      return std::string(fullName.substr(prefix.size()));
  }
  return std::string(fullName);
}

std::string RelativeName(std::string_view name) {
  return RelativeName(FullName(name), currentPlace(), DirectoryCase::exact);
}

std::string ShortenLeft(std::string_view text, size_t n) {
  if (text.size() <= n) return std::string(text);
  size_t keep = n >= 2 ? n - 2 : 0;
  return "..." + std::string(text.substr(text.size() - keep));
}

std::string ShortenedName(std::string_view name, size_t width) {
  if (name.size() <= width) return std::string(name);
  // With three places or fewer there is no room for the dots and a part of the name, so just the
  // end is shown.
  if (width <= 3) return std::string(name.substr(name.size() - width));
  // The result is exactly `width` long: for 12, three dots and the last nine characters.
  return "..." + std::string(name.substr(name.size() - (width - 3)));
}

// --- Derived names --------------------------------------------------------

pc::FileName HelpFileNameFor(std::string_view sourceName) {
  size_t dot = extensionStart(sourceName);
  std::string base(dot == std::string_view::npos ? sourceName : sourceName.substr(0, dot));
  // A full 80-character name loses the end of its base, never the extension.
  if (base.size() > pc::FileName::capacity() - 4) base.resize(pc::FileName::capacity() - 4);
  return pc::FileName(base + ".HLP");
}

pc::FileName ScratchNameFor(std::string_view helpFileName, int attempt) {
  // Expects a name with a four-character ending, such as HelpFileNameFor makes.
  std::string base(helpFileName.substr(0, helpFileName.size() - 4));  // without ".HLP"
  // Attempt 7 gives ".$07". Two digits tell attempts 0 to 99 apart; 107 would give ".$07" again.
  char digits[3] = {char('0' + (attempt / 10) % 10), char('0' + attempt % 10), 0};
  return pc::FileName(base + ".$" + digits);
}

std::vector<std::string> ScratchNames(std::string_view name) {
  constexpr std::array<std::string_view, 10> kExtensions = {"$$$", "$$1", "$$2", "$$3", "$$4",
                                                            "$$5", "$$6", "$$7", "$$8", "$$9"};
  std::vector<std::string> names;
  for (std::string_view extension : kExtensions) {
    std::string candidate = WithExtension(name, extension);
    // A file that already has one of these extensions must not be its own scratch file, so that
    // candidate is left out and nine remain.
    if (!pc::equalIgnoringCase(candidate, name)) names.push_back(std::move(candidate));
  }
  return names;
}

}  // namespace quillo
