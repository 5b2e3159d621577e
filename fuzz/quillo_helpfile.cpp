// Arbitrary bytes into the help file reader: it never reads past what it is
// given, and what it accepts holds together: rising page offsets inside the
// file, pages that read and walk, names of 1-12 characters A-Z and 0-9.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "quillo/compiler/helpfile.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  using quillo::HelpFileFault;

  // The parts on their own, as the viewer reads them from disk.
  quillo::HelpHeader header;
  if (quillo::ReadHeader(bytes, header) == HelpFileFault::none) {
    std::vector<uint16_t> firstPages;
    std::vector<quillo::CategoryName> names;
    size_t from = std::min<size_t>(header.categoryTableOffset, size);
    if (quillo::ReadTables(bytes.subspan(from), header, firstPages, names) == HelpFileFault::none)
      check(firstPages.size() == header.categoryCount && names.size() == header.categoryCount);
  }
  quillo::HelpPage page;
  if (quillo::ReadPage(bytes, page) == HelpFileFault::none)
    check(page.title.size() < quillo::hlp::maxTitleRecord && page.body.size() >= 3);
  quillo::WalkPageBody(bytes, [&](const quillo::PageItem& item) {
    check(item.offset < size);
    check(item.parameter.empty() || item.parameter.back() == ']');
  });

  // The whole file.
  quillo::HelpFileContents contents;
  if (quillo::ReadHelpFile(bytes, contents) != HelpFileFault::none) return 0;
  check(contents.pageOffsets.size() == contents.header.pageCount);
  for (const quillo::CategoryName& name : contents.names)
    check(quillo::IsValidCategoryName(name.view()));
  for (uint16_t k = 1; k <= contents.header.pageCount; ++k) {
    std::span<const uint8_t> p = quillo::PageBytes(bytes, contents, k);
    check(!p.empty() && p.data() + p.size() <= data + size);
    check(quillo::ReadPage(p, page) == HelpFileFault::none);
    check(quillo::WalkPageBody(page.body, [](const quillo::PageItem&) {}) == HelpFileFault::none);
  }
  return 0;
}
