// What the host process was started with: its environment variables and
// whether its standard streams are terminals.
#pragma once
#include <optional>
#include <string>

namespace pc::host {

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> environmentVariable(const char* name);

// True when standard input and standard output are both terminals.
bool standardStreamsAreTerminals();

// This process's id: a forked child has another than its parent.
int processId();

}  // namespace pc::host
