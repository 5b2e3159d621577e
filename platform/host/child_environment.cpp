#include "platform/host/child_environment.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace pc {

namespace {

// Host variables the child does not inherit: set anew below, or dropped.
constexpr std::array<std::string_view, 10> kReplaced = {
    "PCHOST_MEMORY",    "PCHOST_SEGMENT", "PCHOST_PRN", "PCHOST_DISPLAY", "PCHOST_KEYS",
    "PCHOST_KEYS_FILE", "PCHOST_DUMP",    "TERM",       "LINES",          "COLUMNS",
};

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
  for (const char* const* e = hostEnvironment; e && *e; ++e)
    if (!replaced(*e)) env.emplace_back(*e);
  char segment[8];
  std::snprintf(segment, sizeof segment, "%04X", unsigned(links.psp));
  env.push_back("PCHOST_MEMORY=" + links.memoryPath);
  env.push_back(std::string("PCHOST_SEGMENT=") + segment);
  if (!links.printerPath.empty()) env.push_back("PCHOST_PRN=" + links.printerPath);
  env.push_back("PCHOST_DISPLAY=headless");
  env.push_back("TERM=ansi");
  return env;
}

}  // namespace pc
