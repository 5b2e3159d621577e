#include "platform/dos_short_names.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/text.h"

namespace pc {

namespace {

constexpr size_t kBaseKept = 6;
constexpr size_t kNameWidth = 8, kExtensionWidth = 3;

// The bytes of one character: a whole UTF-8 sequence, or one byte that is
// not part of one.
size_t characterLength(std::string_view s) {
  std::optional<cp437::Utf8Step> step = cp437::decodeUtf8(s);
  return step ? step->length : 1;
}

// A part of a host name in DOS characters: blanks and dots go, letters are
// capitals, and any character DOS cannot hold in a name becomes "_".
std::string dosCharacters(std::string_view part, size_t limit) {
  std::string out;
  while (!part.empty() && out.size() < limit) {
    const size_t n = characterLength(part);
    const char c = part[0];
    part.remove_prefix(n);
    if (c == ' ' || c == '.') continue;
    const std::string one(1, c);
    out += n == 1 && dosNameOf(one) ? upperAscii(c) : '_';
  }
  return out;
}

}  // namespace

std::string shortDosName(std::string_view hostName, unsigned number) {
  while (!hostName.empty() && hostName.front() == '.') hostName.remove_prefix(1);
  const size_t dot = hostName.rfind('.');
  std::string_view base = hostName.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? "" : hostName.substr(dot + 1);
  const std::string tail = "~" + std::to_string(number);
  std::string name = dosCharacters(base, kBaseKept);
  if (name.empty()) name = "_";
  name.resize(std::min(name.size(), kNameWidth - std::min(tail.size(), kNameWidth - 1)));
  name += tail;
  const std::string ext = dosCharacters(extension, kExtensionWidth);
  if (!ext.empty()) name += "." + ext;
  return name;
}

std::vector<NamedEntry> assignDosNames(std::vector<std::string> hostNames, const KeptNames& kept) {
  std::sort(hostNames.begin(), hostNames.end());
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  std::vector<NamedEntry> entries;
  entries.reserve(hostNames.size());
  for (std::string& host : hostNames) entries.push_back({std::move(host), {}});

  // An entry keeps the name it was shown under. A name whose entry has gone
  // stays out of the short names, so that the entry made again under it gets
  // it back; an entry's own 8.3 name may still take it.
  std::map<std::string, std::string> keptFor;  // host -> DOS
  for (const auto& [dos, host] : kept) keptFor[host] = dos;
  std::set<std::string> taken, departed;
  for (NamedEntry& e : entries)
    if (auto it = keptFor.find(e.host); it != keptFor.end() && taken.insert(it->second).second)
      e.dos = it->second;
  for (const auto& [dos, host] : kept)
    if (!taken.count(dos)) departed.insert(dos);
  for (NamedEntry& e : entries) {
    if (!e.dos.empty()) continue;
    std::optional<std::string> own = dosNameOf(e.host);
    if (own && taken.insert(*own).second) e.dos = *own;
  }
  // Names with the same first characters and extension try the same
  // candidates: each such group goes on from where its last one stopped.
  std::map<std::string, unsigned> nextNumber;
  for (NamedEntry& e : entries) {
    if (!e.dos.empty()) continue;
    unsigned& number = nextNumber.try_emplace(shortDosName(e.host, 1), 1).first->second;
    for (; e.dos.empty(); ++number) {
      std::string candidate = shortDosName(e.host, number);
      if (!departed.count(candidate) && taken.insert(candidate).second)
        e.dos = std::move(candidate);
    }
  }
  return entries;
}

}  // namespace pc
