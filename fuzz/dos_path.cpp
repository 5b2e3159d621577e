// Arbitrary DOS path text into the path parser and the 8.3 name rules. The
// parsed names never hold separators, empty names, "." or "..", and parsing
// them again from the root gives them back; a valid 8.3 name is its own
// pattern, and "*.*" matches it; the eleven-character form is in capitals.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/dos_path.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> current = {"WORK", "SUB"};
  pc::DosPath path = pc::parseDosPath(text, current);
  if (path.error) {
    check(path.names.empty());
  } else {
    std::string rebuilt = "C:";
    for (const std::string& name : path.names) {
      check(!name.empty() && name != "." && name != "..");
      check(name.find_first_of("\\/") == std::string::npos);
      rebuilt += "\\" + name;
    }
    if (path.names.empty()) rebuilt += "\\";
    pc::DosPath again = pc::parseDosPath(rebuilt, {});
    check(again.error == 0 && again.names == path.names);
  }

  if (std::optional<std::string> dosName = pc::dosNameOf(text)) {
    check(dosName->size() == text.size() && dosName->size() <= 12);
    pc::FcbName name = pc::fcbNameOf(*dosName);
    check(pc::fcbMatches(name, name));
    check(pc::fcbMatches(pc::fcbNameOf("*.*"), name));
    check(!pc::hasWildcards(*dosName));
  }
  for (char c : pc::fcbNameOf(text)) check(c < 'a' || c > 'z');
  return 0;
}
