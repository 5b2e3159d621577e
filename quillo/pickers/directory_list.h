// The entries of the file picker's directory list, read through DOS find
// first / find next.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillo/pickers/list_box.h"

namespace quillo {

constexpr size_t kMaxListedFiles = 400;

struct FoundEntry {
  std::string name;  // as DOS gives it
  uint8_t attributes = 0;
  uint16_t time = 0, date = 0;  // DOS packed forms
  uint32_t size = 0;
};

// What find first / find next see for `pattern` with the attribute mask, at
// most `limit` entries.
std::vector<FoundEntry> FindEntries(std::string_view pattern, uint8_t attributes, size_t limit);

// " name     .ext    1234     5 Jan  1991   12:05" as the list shows a file.
ListEntry FileListEntry(const FoundEntry& file);
// " name\          < sub-dir >" for a subdirectory, "..\" for the parent.
ListEntry DirectoryListEntry(std::string_view name);
// True for the entries DirectoryListEntry makes.
bool IsDirectoryEntry(const ListEntry& entry);

// The files matching `pattern`, then the subdirectories of its directory
// (without "."), at most 400 in all, sorted: files first, then the
// subdirectories, ".." last.
std::vector<ListEntry> DirectoryList(std::string_view pattern);

}  // namespace quillo
