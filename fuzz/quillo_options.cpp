// Arbitrary command tails through the workbench's command line parser. The
// parameters hold no separators and joining them splits back the same; the
// colour list never gets a 0; "/?" is seen exactly when a parameter that is
// not taken as a file name begins with it; the help file always has its
// extension unless its name fills all 80 characters; parsing is repeatable.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "quillo/workbench/command_line.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Names that "exist": the first byte of the input chooses which lengths do.
struct Existing {
  uint8_t lengths;
  bool operator()(std::string_view name) const { return (lengths >> (name.size() % 8)) & 1; }
};

bool sameOptions(const quillo::StartupOptions& a, const quillo::StartupOptions& b) {
  return a.mainFile == b.mainFile && a.helpFile == b.helpFile && a.colours == b.colours &&
         a.mono == b.mono && a.fromDos == b.fromDos && a.usage == b.usage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Existing exists{data[0]};
  std::string_view tail(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<std::string> parameters = quillo::SplitParameters(tail);
  std::string joined;
  for (const std::string& p : parameters) {
    check(!p.empty());
    check(p.find_first_of(" \t") == std::string::npos);
    if (!joined.empty()) joined += ' ';
    joined += p;
  }
  check(joined.size() <= tail.size());
  check(quillo::SplitParameters(joined) == parameters);

  quillo::StartupOptions options;
  quillo::ParseCommandLine(parameters, options, exists);
  for (uint8_t colour : options.colours) check(colour != 0);
  bool usageAsked = false;
  for (const std::string& p : parameters) {
    if (p.starts_with('/') && !exists(p) && p.starts_with("/?")) {
      usageAsked = true;
      break;
    }
  }
  check(options.usage == usageAsked);
  check(options.helpFile.view().find('.') != std::string_view::npos ||
        options.helpFile.size() == options.helpFile.capacity());

  quillo::StartupOptions again;
  quillo::ParseCommandLine(parameters, again, exists);
  check(sameOptions(options, again));
  return 0;
}
