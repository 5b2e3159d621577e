// The DOS names of one host directory's entries. A host name that is a valid
// 8.3 name is seen as itself in capitals; of several that differ only in
// case, the first in byte order is. Every other entry (a longer name, one
// with blanks, bytes from 80h up or a second dot, a case twin) gets a short
// name: up to six characters of its name, "~" and a number, and up to three
// characters of its last extension (AVERYV~1.HLS), unique in the directory.
// Nothing here looks at the host.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct NamedEntry {
  std::string host;
  std::string dos;
};

// DOS name -> host name, as a directory's names were handed out before.
using KeptNames = std::map<std::string, std::string>;

// The entries of a directory with their DOS names, in host byte order.
// `kept` holds names handed out before: an entry listed there keeps its DOS
// name, and no other entry is given one of those names, so that what a
// program was shown stays true while it runs.
std::vector<NamedEntry> assignDosNames(std::vector<std::string> hostNames,
                                       const KeptNames& kept = {});

// The short name `number` of a host name: "with space.hls", 1 -> WITHSP~1.HLS.
std::string shortDosName(std::string_view hostName, unsigned number);

}  // namespace pc
