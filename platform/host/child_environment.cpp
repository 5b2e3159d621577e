/*
 * Builds the environment list by copying the host's entries except those named in kReplaced, then
 * appending the PC's own settings. A name appended here must also stand in kReplaced, or a host
 * value would remain beside the new one.
 */
#include "platform/host/child_environment.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/host/terminal_description.h"

extern char** environ;

namespace pc {

namespace {

// Host variables the child does not inherit: set anew below, or dropped.
constexpr std::array<std::string_view, 12> kReplaced = {
    "PCHOST_MEMORY", "PCHOST_SEGMENT",      "PCHOST_PRN",  "PCHOST_DISPLAY",
    "PCHOST_KEYS",   "PCHOST_KEYS_FILE",    "PCHOST_DUMP", "TERM",
    "TERMINFO_DIRS", "NCURSES_NO_UTF8_ACS", "LINES",       "COLUMNS",
};

// Compares whole names, so TERMINFO=/x is not taken for TERM; an entry without "=" counts as all
// name.
bool replaced(std::string_view entry) {
  auto eq = entry.find('=');
  std::string_view name = entry.substr(0, eq);
  for (std::string_view r : kReplaced)
    if (name == r) return true;
  return false;
}

}  // namespace

std::vector<std::string> childEnvironment(const char* const* hostEnvironment,
                                          const ChildLinks& links) {
  std::vector<std::string> env;
  std::string hostTerminfoDirs;
  for (const char* const* e = hostEnvironment; e && *e; ++e) {
    std::string_view entry(*e);
    // Taken before the filter drops the entry, because the new value is built from it below; 14 is
    // the length of "TERMINFO_DIRS=".
    if (entry.rfind("TERMINFO_DIRS=", 0) == 0) hostTerminfoDirs = entry.substr(14);
    if (!replaced(entry)) env.emplace_back(entry);
  }
  // A 16-bit value needs four digits and the closing zero: 0x1A3 gives "01A3".
  char segment[8];
  std::snprintf(segment, sizeof segment, "%04X", unsigned(links.psp));
  env.push_back("PCHOST_MEMORY=" + links.memoryPath);
  env.push_back(std::string("PCHOST_SEGMENT=") + segment);
  if (!links.printerPath.empty()) env.push_back("PCHOST_PRN=" + links.printerPath);
  env.push_back("PCHOST_DISPLAY=headless");
  if (links.terminfoDirectory.empty()) {
    env.push_back("TERM=ansi");
    env.push_back("NCURSES_NO_UTF8_ACS=1");
    if (!hostTerminfoDirs.empty()) env.push_back("TERMINFO_DIRS=" + hostTerminfoDirs);
  } else {
    env.push_back("TERM=" + std::string(kConsoleTerminalName));
    // With /x as our directory, a host value /a gives "/x:/a", and none gives "/x:", whose end is
    // the empty element.
    env.push_back("TERMINFO_DIRS=" + links.terminfoDirectory + ":" + hostTerminfoDirs);
  }
  return env;
}

std::vector<std::string> childEnvironment(const ChildLinks& links) {
  return childEnvironment(environ, links);
}

}  // namespace pc
