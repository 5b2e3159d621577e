// Any bytes as a table file: it opens or is refused with a reason, without a
// crash; a refused file keeps its bytes, and a table that opens takes a new
// album that reads back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "catalog/table/album_table.h"
#include "fuzz/scratch_folder.h"

namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzzing::scratchFolder("catalog-open");
  const std::string path = dir + "/ALBUMS.DBF";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::string error;
  auto table = catalog::AlbumTable::open(path, error);
  if (!table) {
    if (error.empty() || bytesOf(path) != bytes) std::abort();
    return 0;
  }
  size_t albums = table->size();
  for (size_t i = 0; i < albums; ++i) (void)table->at(i).artist.size();
  catalog::Album a;
  a.artist = "Fuzz";
  a.title = "Added";
  if (table->add(a)) std::abort();
  table.reset();
  auto again = catalog::AlbumTable::open(path, error);
  if (!again || again->size() != albums + 1 || again->at(albums).artist != "Fuzz") std::abort();
  return 0;
}
