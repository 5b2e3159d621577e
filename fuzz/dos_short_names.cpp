// Arbitrary host names (separated by "/" or a zero byte) into the DOS names of
// one directory. Every entry gets a valid 8.3 name, no two the same; a name
// that is valid 8.3 in capitals keeps it unless an earlier twin has it; and
// with the names handed out kept, the entries left after some go keep theirs.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/dos_short_names.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> hostNamesOf(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/' && text[i] != '\0') continue;
    std::string name(text.substr(start, i - start));
    if (!name.empty() && name != "." && name != "..") names.push_back(name);
    start = i + 1;
  }
  return names;
}

void checkTable(const std::vector<pc::NamedEntry>& entries) {
  std::set<std::string> seen;
  for (const pc::NamedEntry& e : entries) {
    check(pc::dosNameOf(e.dos) == e.dos);
    check(seen.insert(e.dos).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names = hostNamesOf(text);
  if (names.size() > 200) return 0;
  std::vector<pc::NamedEntry> first = pc::assignDosNames(names);
  checkTable(first);
  for (const pc::NamedEntry& e : first)
    if (std::optional<std::string> own = pc::dosNameOf(e.host); own && e.dos != *own)
      for (const pc::NamedEntry& twin : first) check(twin.dos != *own || twin.host < e.host);

  // Every other entry goes; those left keep their names.
  pc::KeptNames kept;
  std::map<std::string, std::string> before;
  for (const pc::NamedEntry& e : first) {
    kept[e.dos] = e.host;
    before[e.host] = e.dos;
  }
  std::vector<std::string> left;
  for (size_t i = 0; i < first.size(); i += 2) left.push_back(first[i].host);
  left.push_back("averyverylongname.hls");
  std::vector<pc::NamedEntry> second = pc::assignDosNames(left, kept);
  checkTable(second);
  for (const pc::NamedEntry& e : second)
    if (auto it = before.find(e.host); it != before.end()) check(e.dos == it->second);
  return 0;
}
