/*
 * Moves a file to the front of the recent list, closing the gap its old entry leaves and carrying
 * its cursor offset along.
 */
#include "quillo/pickers/recent_files.h"

#include "quillo/files/file_names.h"

namespace quillo {

uint16_t RecentFilesAdd(std::string_view name, RecentFiles& list) {
  const std::string full = FullName(name);
  uint16_t offset = 0;
  // The tenth entry is not searched; the shift below drops it.
  for (size_t i = 0; i < 9; ++i) {
    if (list[i].name.view() != full) continue;
    offset = list[i].offset;
    for (size_t j = i; j + 1 < list.size(); ++j) list[j] = list[j + 1];
    list.back() = RecentFile{};
    break;
  }
  for (size_t i = list.size() - 1; i > 0; --i) list[i] = list[i - 1];
  list[0] = RecentFile{pc::FileName(full), offset};
  return offset;
}

}  // namespace quillo
