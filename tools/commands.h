// The sqz command line: make, show, info, ansi, pack, list and unpack. Returns
// the exit status: 0 done, 1 a file or content error, 2 a usage error.
#pragma once
#include <ostream>
#include <span>
#include <string>

namespace sqz {

int runCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sqz
