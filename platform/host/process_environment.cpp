/*
 * Thin wrappers over getenv(), isatty() and getpid(), in which a variable set to an empty string
 * still counts as set.
 */
#include "platform/host/process_environment.h"

#include <unistd.h>

#include <cstdlib>

namespace pc::host {

std::optional<std::string> environmentVariable(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

bool standardStreamsAreTerminals() {
  return isatty(0) && isatty(1);
}

int processId() {
  return int(getpid());
}

}  // namespace pc::host
