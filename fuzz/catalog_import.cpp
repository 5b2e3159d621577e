// Any bytes as a collection CSV, imported into a fresh table: nothing may
// crash, the albums the report counts are those in the table, and the table
// on disk reads back with the same albums.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "catalog/table/album_csv.h"
#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzzing::scratchFolder("catalog-import");
  const std::string csv = dir + "/in.csv";
  const std::string table = dir + "/ALBUMS.DBF";
  std::ofstream(csv, std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
  ::unlink(table.c_str());
  std::string error;
  auto albums = catalog::AlbumTable::open(table, error);
  if (!albums) std::abort();
  catalog::ImportReport report = catalog::importCsv(*albums, csv, "20250101");
  if (report.added < 0 || size_t(report.added) != albums->size()) std::abort();
  if (!report.error.empty() && report.added != 0) std::abort();
  for (auto& [line, reason] : report.skipped)
    if (line < 1 || reason.empty()) std::abort();
  auto again = catalog::AlbumTable::open(table, error);
  if (!again || again->size() != albums->size()) std::abort();
  for (size_t i = 0; i < albums->size(); ++i)
    if (!(again->at(i) == albums->at(i))) std::abort();
  return 0;
}
