// Import and export of the collection as CSV in the layout of the Discogs
// collection export (UTF-8, RFC 4180 quoting).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/table/album_table.h"

namespace catalog {

struct ImportReport {
  int added = 0;
  int unmappable = 0;  // characters with no code page 437 form, imported as "?"
  int truncated = 0;   // fields cut to their width in the table
  std::vector<std::pair<int, std::string>> skipped;  // line, reason
  std::string error;  // the import did not happen (no file, not such a CSV, write failed)
};

// Adds the rows of CSVPATH to the table; TODAY (YYYYMMDD) is the date added of
// rows without one. Either all good rows are added or, on error, none.
ImportReport importCsv(AlbumTable& table, const std::string& csvPath, std::string_view today);

// Writes the albums not marked deleted, in artist order, in the same layout
// plus the fields the Discogs layout lacks.
std::optional<std::string> exportCsv(const AlbumTable& table, const std::string& csvPath);

}  // namespace catalog
