// Arbitrary bytes as a screen library, as "sqz list" and "sqz unpack" read
// it: every entry's image lies inside the file, a sound entry decodes, and
// what is printed of a name is printable ASCII.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "tools/image_decoder.h"
#include "tools/library_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  sqz::LibraryContents contents;
  std::string error;
  if (!sqz::readLibrary(file, contents, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (contents.entries.size() > sqz::kLibraryEntries) std::abort();
  for (size_t i = 0; i < contents.entries.size(); ++i) {
    const sqz::LibraryEntryInfo& e = contents.entries[i];
    std::span<const uint8_t> image = sqz::entryImage(file, e);
    if (image.size() > e.length) std::abort();
    if (!image.empty() && (image.data() < data || image.data() + image.size() > data + size))
      std::abort();
    for (char c : sqz::entryLabel(e, i))
      if (c < 0x20 || c > 0x7E) std::abort();
    if (sqz::entryFault(file, e).empty()) {
      sqz::DecodedImage decoded;
      if (!sqz::decodeImage(image, decoded, error) || image.size() != e.length) std::abort();
      if (!sqz::isScreenName(e.name)) std::abort();
    }
  }
  return 0;
}
