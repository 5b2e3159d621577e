/*
 * Works on DOS paths as strings, asking DOS only for the current drive and directories.
 * expandFileName cuts the typed text at the first character that cannot belong to a name, settles
 * the drive, puts the current directory before a relative path, resolves the dot steps and adds
 * the default extension. The two ExpandFileName overloads differ in where the directory lookup
 * gets its scratch memory. lastComponent keeps the extension and device checks from being misled
 * by dots in directory names.
 */
#include "quillo/editor/editor_file_names.h"

#include <array>
#include <vector>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/ui/dos_files.h"
#include "quillo/ui/machine.h"

namespace quillo {

namespace {

bool endsName(char c) {
  constexpr std::string_view kStops = " \"+,/;<=>[]|";
  // Where char is signed, characters above 127 are negative; without the cast they would count as
  // control characters and end the name.
  return static_cast<unsigned char>(c) < 32 || kStops.find(c) != std::string_view::npos;
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the last component of a path starts.
size_t lastComponent(std::string_view name) {
  // "C:\A\B.TXT" gives 5; a name ending in "\" gives its own length.
  size_t stop = name.find_last_of("\\:");
  return stop == std::string_view::npos ? 0 : stop + 1;
}

// "\A\.\B\..\C" -> "\A\C". Empty steps inside the path are dropped; an empty
// last step (a name ending in "\") stays, so the result still ends in "\".
std::string resolveSteps(std::string_view path) {
  std::vector<std::string_view> steps;
  size_t start = 1;  // past the leading "\"
  // The test is <= so that "\A\" gets one more pass at start = 3, which yields the empty last
  // step.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view step = path.substr(start, end - start);
    bool last = end == path.size();
    if (step == "..") {
      // At the root there is nothing to go up from, so ".." is dropped.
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

}  // namespace

pc::FileName expandFileName(std::string_view name, std::string_view defaultExtension,
                            uint8_t currentDrive, const DirectoryLookup& directoryOf) {
  size_t cut = 0;
  while (cut < name.size() && !endsName(name[cut])) ++cut;
  std::string rest = pc::upperAscii(name.substr(0, cut));

  char drive = 0;
  if (rest.size() >= 2 && rest[1] == ':' && isLetter(rest[0])) {
    drive = rest[0];
    rest.erase(0, 2);
  } else {
    // A current drive of 2 gives 'C'.
    drive = char('A' + currentDrive);
  }

  std::string path;
  if (!rest.empty() && rest[0] == '\\') {
    path = rest;
  } else {
    // With "SUB\DIR" as the directory, "..\A" becomes "\SUB\DIR\..\A" and resolves to "\SUB\A".
    std::string directory = directoryOf(uint8_t(drive - 'A')).value_or("");
    path = "\\" + directory + (directory.empty() ? "" : "\\") + rest;
  }
  path = resolveSteps(path);
  // A dot anywhere in the last component, even at its end, keeps the default off. The default is
  // appended as it stands, with no dot added.
  if (path.find('.', lastComponent(path)) == std::string::npos)
    path += pc::upperAscii(defaultExtension);
  return pc::FileName(std::string(1, drive) + ":" + path);
}

std::string withExtension(std::string_view name, std::string_view extension) {
  size_t dot = name.rfind('.');
  // In "C:\A.B\C" the dot at 4 lies before the last component at 7, so the extension goes at the
  // end.
  if (dot == std::string_view::npos || dot < lastComponent(name)) dot = name.size();
  return std::string(name.substr(0, dot)) + "." + std::string(extension);
}

std::vector<std::string> scratchNames(std::string_view name) {
  constexpr std::array<std::string_view, 10> kExtensions = {"$$$", "$$1", "$$2", "$$3", "$$4",
                                                            "$$5", "$$6", "$$7", "$$8", "$$9"};
  std::vector<std::string> names;
  for (std::string_view extension : kExtensions) {
    std::string candidate = withExtension(name, extension);
    // For a name such as "A.$$1" one candidate is the name itself, which leaves nine.
    if (!pc::equalIgnoringCase(candidate, name)) names.push_back(std::move(candidate));
  }
  return names;
}

bool namesDevice(std::string_view name) {
  constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "LPT1", "COM1"};
  std::string_view last = name.substr(lastComponent(name));
  // Cutting at the first dot makes "C:\PRN.TXT" compare as "PRN".
  last = last.substr(0, last.find('.'));
  for (std::string_view device : kDevices)
    if (pc::equalIgnoringCase(last, device)) return true;
  return false;
}

pc::FileName ExpandFileName(const EditorControl& e, std::string_view name) {
  DosScratch scratch = editorDosScratch(e);
  DosFiles dos(scratch);
  // The lookup refers to `dos` and is called only before expandFileName returns, while `dos` and
  // its scratch still exist.
  return expandFileName(name, e.config->defaultExtension, currentDrive(),
                        [&](uint8_t drive) { return dos.currentDirectory(drive); });
}

pc::FileName ExpandFileName(std::string_view name, std::string_view defaultExtension) {
  auto directoryOf = [](uint8_t drive) -> std::optional<std::string> {
    // The memory is taken inside the lookup, so a path that starts at the root needs none.
    DosScratch scratch(DosFiles::namesBytes, DosScratch::Source::dos);
    if (!scratch.usable()) return std::nullopt;  // no memory for the call: the root stands in
    return DosFiles(scratch).currentDirectory(drive);
  };
  return expandFileName(name, defaultExtension, currentDrive(), directoryOf);
}

}  // namespace quillo
