/*
 * Writes compiled help files as a stream and reads them back with strict checks. The writer emits
 * a header with a placeholder, then page data, then the tables; the counts and table offsets are
 * known only at the end, so HeaderPatch() builds the bytes that replace the placeholder. Reading
 * goes from the header to the tables, the page offsets and finally the individual pages, each
 * stage relying on the bounds established by the one before. The readers fill their output
 * argument only on success, so a fault leaves the caller's value as it was.
 */
#include "quillo/compiler/helpfile.h"

#include <algorithm>
#include <cmath>

#include "platform/bytes.h"

namespace quillo {

// --- Records ---------------------------------------------------------------

std::array<uint8_t, hlp::settingsSize> PageSettings::bytes() const {
  // Window in bytes 0-3, colours in 4-7, mono in 8-11 and border in 12. FromBytes() reads the same
  // order, so the two must change together.
  return {window.x1, window.y1, window.x2, window.y2, colour[0], colour[1], colour[2],
          colour[3], mono[0],   mono[1],   mono[2],   mono[3],   border};
}

PageSettings PageSettings::FromBytes(std::span<const uint8_t, hlp::settingsSize> b) {
  PageSettings s;
  s.window = {b[0], b[1], b[2], b[3]};
  std::copy(b.begin() + 4, b.begin() + 8, s.colour.begin());
  std::copy(b.begin() + 8, b.begin() + 12, s.mono.begin());
  s.border = b[12];
  return s;
}

bool IsCategoryNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsValidCategoryName(std::string_view name) {
  return !name.empty() && name.size() <= hlp::maxNameLength &&
         std::all_of(name.begin(), name.end(), IsCategoryNameChar);
}

uint8_t DelayByte(int32_t milliseconds) {
  // Stores the square root, so one byte spans a wide range: 1000 ms gives 32, whose square is
  // 1024. Negative and very short delays become 2, and long ones stop at 255.
  long root = std::lround(std::sqrt(double(std::max(milliseconds, 0))));
  return uint8_t(std::clamp(root, 2L, 255L));
}

// --- Writing ---------------------------------------------------------------

HelpFileWriter::HelpFileWriter(Sink sink, size_t chunkSize)
    : sink_(std::move(sink)), chunkSize_(std::max<size_t>(chunkSize, 1)) {
  if (sink_) buffer_.reserve(chunkSize_);
}

void HelpFileWriter::put(uint8_t byte) {
  // The position advances even without a sink, so such a writer measures the output without
  // storing it.
  ++position_;
  if (!sink_) return;
  buffer_.push_back(byte);
  if (buffer_.size() >= chunkSize_) flush();
}

void HelpFileWriter::put(std::span<const uint8_t> bytes) {
  position_ += uint32_t(bytes.size());
  if (!sink_) return;
  // The chunks handed on end where byte-by-byte puts would end them.
  while (!bytes.empty()) {
    // Fills the current chunk before starting another. With chunks of 512 and 500 bytes waiting, a
    // put of 30 hands on a full chunk after 12 bytes and keeps 18.
    size_t room = chunkSize_ - std::min(buffer_.size(), chunkSize_);
    size_t n = std::min(bytes.size(), std::max<size_t>(room, 1));
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + long(n));
    bytes = bytes.subspan(n);
    if (buffer_.size() >= chunkSize_) flush();
  }
}

void HelpFileWriter::flush() {
  if (!sink_ || buffer_.empty()) return;
  // The first error is kept and the sink is not called again. Later chunks are dropped, while
  // position_ goes on counting.
  if (error_ == 0) error_ = sink_(buffer_);
  buffer_.clear();
}

uint16_t HelpFileWriter::finish() {
  // The last, partly filled chunk is handed on here, so the result of the writing is not known
  // before this call.
  flush();
  return error_;
}

void HelpFileWriter::HeaderPlaceholder(const HelpWindow& startup) {
  for (char c : hlp::signature) put(uint8_t(c));
  put(std::array<uint8_t, 4>{startup.x1, startup.y1, startup.x2, startup.y2});
  // Reserves the space for HeaderPatch(), right after the signature and startup window. Nothing in
  // the writer goes back to fill it.
  for (size_t i = 0; i < hlp::headerPatchSize; ++i) put(uint8_t('0'));
}

void HelpFileWriter::FrameMark(uint8_t delay) {
  // The second byte stands where a run has its count; WalkPageBody() takes a count of 0 there for
  // a frame mark.
  put(std::array<uint8_t, 3>{hlp::runOrMark, hlp::runOrMark, delay});
}

void HelpFileWriter::PageEnd(uint8_t delay, const PageSettings& settings) {
  // A page closes with its last frame mark and then the settings, a record of fixed size that
  // ReadPage() can find from the end.
  FrameMark(delay);
  put(settings.bytes());
}

void HelpFileWriter::titleRecord(std::span<const uint8_t> record) {
  // A longer record is cut without an error. ReadPage() applies the same limit, counting the
  // display mode byte that comes first.
  put(record.first(std::min(record.size(), hlp::maxTitleRecord)));
}

void HelpFileWriter::textLine(std::span<const uint8_t> encoded) {
  put(hlp::rowStart);
  put(encoded);
}

void HelpFileWriter::tables(std::span<const uint16_t> firstPages,
                            std::span<const CategoryName> names,
                            std::span<const uint32_t> pageOffsets) {
  std::array<uint8_t, 4> number{};
  for (uint16_t page : firstPages) {
    pc::le::write16(number.data(), page);
    put(std::span(number).first(2));
  }
  for (const CategoryName& name : names) {
    // Entries have a fixed size: a length byte, the characters, then zeros up to the end.
    std::array<uint8_t, hlp::nameEntrySize> entry{};
    entry[0] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), entry.begin() + 1);
    put(entry);
  }
  for (uint32_t offset : pageOffsets) {
    pc::le::write32(number.data(), offset);
    put(number);
  }
}

std::array<uint8_t, hlp::headerPatchSize> HeaderPatch(uint8_t categoryCount, uint16_t pageCount,
                                                      uint32_t categoryTableOffset,
                                                      uint32_t pageTableOffset) {
  std::array<uint8_t, hlp::headerPatchSize> patch{};
  // The layout follows the order in which ReadHeader() reads: category count at 0, page count at
  // 1, category table offset at 3 and page table offset at 7.
  patch[0] = categoryCount;
  pc::le::write16(patch.data() + 1, pageCount);
  pc::le::write32(patch.data() + 3, categoryTableOffset);
  pc::le::write32(patch.data() + 7, pageTableOffset);
  return patch;
}

// --- Reading ---------------------------------------------------------------

std::string_view Describe(HelpFileFault fault) {
  switch (fault) {
    case HelpFileFault::none:
      return "a valid help file";
    case HelpFileFault::truncated:
      return "the file ends too early";
    case HelpFileFault::signature:
      return "no QV1 signature";
    case HelpFileFault::header:
      return "the header does not fit the file";
    case HelpFileFault::firstPageTable:
      return "the first-page table is out of order";
    case HelpFileFault::categoryNames:
      return "a category name is not valid";
    case HelpFileFault::pageOffsetTable:
      return "the page offset table is out of order";
    case HelpFileFault::pageRecord:
      return "a page end record is damaged";
    case HelpFileFault::pageBody:
      return "a page's text runs past its end";
    case HelpFileFault::trailingBytes:
      return "bytes follow the page offset table";
  }
  return "unknown fault";
}

HelpFileFault ReadHeader(std::span<const uint8_t> bytes, HelpHeader& header) {
  pc::le::Reader in(bytes);
  std::string_view signature = in.chars(3);
  if (in.failed()) return HelpFileFault::truncated;
  if (signature != hlp::signature) return HelpFileFault::signature;
  HelpHeader h;
  // Braces guarantee evaluation from left to right, so the four reads take the bytes in file
  // order; as function arguments in parentheses their order would be unspecified.
  h.startup = {in.u8(), in.u8(), in.u8(), in.u8()};
  h.categoryCount = in.u8();
  h.pageCount = in.u16();
  h.categoryTableOffset = in.u32();
  h.pageTableOffset = in.u32();
  if (in.failed()) return HelpFileFault::truncated;
  // Computed in 64 bits so that an offset near the 32-bit limit cannot wrap and pass the checks
  // below.
  uint64_t tablesEnd = uint64_t(h.categoryTableOffset) + 15u * h.categoryCount;
  // There must be at least one page for each category and room for a smallest page before the
  // tables. Whole spare name entries may lie between the names and the page offsets; ReadTables()
  // does not read them.
  bool fits = h.startup.valid() && h.categoryCount >= 1 && h.pageCount >= 1 &&
              h.pageCount <= hlp::maxPages && h.pageCount >= h.categoryCount &&
              h.categoryTableOffset >= hlp::firstPageOffset + 1 + hlp::pageEndSize &&
              h.pageTableOffset >= tablesEnd &&
              (h.pageTableOffset - tablesEnd) % hlp::nameEntrySize == 0;
  if (!fits) return HelpFileFault::header;
  header = h;
  return HelpFileFault::none;
}

HelpFileFault ReadTables(std::span<const uint8_t> bytes, const HelpHeader& header,
                         std::vector<uint16_t>& firstPages, std::vector<CategoryName>& names) {
  pc::le::Reader in(bytes);
  std::vector<uint16_t> pages(header.categoryCount);
  for (uint16_t& page : pages) page = in.u16();
  if (in.failed()) return HelpFileFault::truncated;
  for (size_t i = 0; i < pages.size(); ++i) {
    uint16_t floor = i == 0 ? 0 : pages[i - 1];
    // First pages start at 1 and rise strictly, so no category is empty: 1, 4, 6 passes with six
    // pages, while 1, 4, 4 fails.
    if ((i == 0 && pages[i] != 1) || pages[i] <= floor || pages[i] > header.pageCount)
      return HelpFileFault::firstPageTable;
  }
  std::vector<CategoryName> entries(header.categoryCount);
  for (CategoryName& name : entries) {
    uint8_t length = in.u8();
    std::string_view chars = in.chars(hlp::maxNameLength);
    if (in.failed()) return HelpFileFault::truncated;
    // The length is checked before substr() uses it, and bytes beyond it are ignored.
    if (length > hlp::maxNameLength || !IsValidCategoryName(chars.substr(0, length)))
      return HelpFileFault::categoryNames;
    name.assign(chars.substr(0, length));
  }
  firstPages = std::move(pages);
  names = std::move(entries);
  return HelpFileFault::none;
}

HelpFileFault ReadPage(std::span<const uint8_t> bytes, HelpPage& page) {
  // The smallest page is a display mode byte and the end record, so the subtractions below cannot
  // wrap.
  if (bytes.size() < 1 + hlp::pageEndSize) return HelpFileFault::pageOffsetTable;
  if (bytes.size() - hlp::settingsSize > hlp::viewerPageBuffer)
    return HelpFileFault::pageOffsetTable;
  size_t markAt = bytes.size() - hlp::pageEndSize;
  if (bytes[markAt] != hlp::runOrMark || bytes[markAt + 1] != hlp::runOrMark)
    return HelpFileFault::pageRecord;
  HelpPage p;
  p.settings = PageSettings::FromBytes(bytes.last<hlp::settingsSize>());
  if (!p.settings.window.valid()) return HelpFileFault::pageRecord;
  p.displayMode = bytes[0];
  if (p.displayMode > hlp::maxDisplayMode) return HelpFileFault::pageRecord;
  size_t titleEnd = 1;
  size_t titleLimit = std::min(markAt, hlp::maxTitleRecord);
  // The title runs up to the first row start or run code, but not into the end record or past the
  // title limit.
  while (titleEnd < titleLimit && bytes[titleEnd] != hlp::rowStart &&
         bytes[titleEnd] != hlp::runOrMark)
    ++titleEnd;
  // Title and body are views into the caller's bytes, which must outlive the page.
  p.title = bytes.subspan(1, titleEnd - 1);
  // Leaves out the settings but keeps the final frame mark, so that the walk has something
  // definite to end on.
  p.body = bytes.subspan(titleEnd, bytes.size() - hlp::settingsSize - titleEnd);
  // The walk must land exactly on the page end record's frame mark.
  size_t lastItem = 0;
  PageItem::Kind lastKind = PageItem::Kind::character;
  HelpFileFault fault = WalkPageBody(p.body, [&](const PageItem& item) {
    lastItem = item.offset;
    lastKind = item.kind;
  });
  if (fault != HelpFileFault::none) return fault;
  // The mark's bytes alone prove little, since a damaged code before them could take them as its
  // operands. The last item must be a frame mark and start exactly at markAt.
  if (lastKind != PageItem::Kind::frameMark || titleEnd + lastItem != markAt)
    return HelpFileFault::pageBody;
  page = p;
  return HelpFileFault::none;
}

HelpFileFault WalkPageBody(std::span<const uint8_t> body,
                           const std::function<void(const PageItem&)>& visit) {
  // Decodes one item per turn and passes it to visit. Items before a fault have already been
  // visited when the fault is returned, so a visitor must not take them as proof of a sound page.
  const size_t n = body.size();
  bool inLink = false;
  size_t i = 0;
  while (i < n) {
    PageItem item;
    item.offset = i;
    uint8_t b = body[i];
    if (b == hlp::rowStart) {
      item.kind = PageItem::Kind::rowStart;
      i += 1;
    } else if (b == hlp::runOrMark) {
      // Runs and colour changes take three bytes, so fewer than that left means a damaged body.
      if (n - i < 3) return HelpFileFault::pageBody;
      item.kind = body[i + 1] == 0 ? PageItem::Kind::frameMark : PageItem::Kind::run;
      item.count = body[i + 1];
      item.value = body[i + 2];
      i += 3;
    } else if (b == hlp::colour) {
      if (n - i < 3) return HelpFileFault::pageBody;
      item.kind = PageItem::Kind::colour;
      item.value = body[i + 1];
      item.count = body[i + 2];
      // The same byte opens and closes a link; inLink decides which, so this test has to come
      // before the opening one.
      i += 3;
    } else if (b == hlp::link && inLink) {
      item.kind = PageItem::Kind::linkEnd;
      inLink = false;
      i += 1;
    } else if (b == hlp::link) {
      item.kind = PageItem::Kind::linkStart;
      inLink = true;
      // An opening link needs its code, a category and a page, three bytes. A stacking marker
      // before the page makes it four, which the check after the increment covers.
      if (n - i < 3) return HelpFileFault::pageBody;
      item.category = body[i + 1];
      i += 2;
      if (body[i] == hlp::stackingMarker) {
        item.stacked = true;
        if (++i >= n) return HelpFileFault::pageBody;
      }
      item.page = body[i++];
      bool command = item.category == hlp::specialCategory &&
                     item.page >= hlp::firstCommandFunction &&
                     item.page <= hlp::lastCommandFunction;
      if (command && i < n && body[i] == '[') {
        // A command's parameter must close on the same row and keeps its brackets in the item.
        // Without a "]" before the next row start, i stays put and the "[" is read as an ordinary
        // character.
        size_t close = i;
        while (close < n && body[close] != ']' && body[close] != hlp::rowStart) ++close;
        if (close < n && body[close] == ']') {
          item.parameter = body.subspan(i, close + 1 - i);
          i = close + 1;
        }
      }
    } else {
      item.kind = PageItem::Kind::character;
      item.value = b;
      i += 1;
    }
    visit(item);
  }
  return HelpFileFault::none;
}

HelpFileFault ReadHelpFile(std::span<const uint8_t> file, HelpFileContents& contents) {
  HelpFileContents c;
  if (HelpFileFault f = ReadHeader(file, c.header); f != HelpFileFault::none) return f;
  const HelpHeader& h = c.header;
  uint64_t tablesEnd = uint64_t(h.pageTableOffset) + 4u * h.pageCount;
  // The page offset table has to end exactly at the end of the file. This check also bounds the
  // subspans below, together with the offset order ensured by ReadHeader().
  if (tablesEnd > file.size()) return HelpFileFault::truncated;
  if (tablesEnd < file.size()) return HelpFileFault::trailingBytes;
  std::span<const uint8_t> tables =
      file.subspan(h.categoryTableOffset, h.pageTableOffset - h.categoryTableOffset);
  if (HelpFileFault f = ReadTables(tables, h, c.firstPages, c.names); f != HelpFileFault::none)
    return f;
  pc::le::Reader offsets(file.subspan(h.pageTableOffset));
  c.pageOffsets.resize(h.pageCount);
  for (uint32_t& offset : c.pageOffsets) offset = offsets.u32();
  if (offsets.failed()) return HelpFileFault::truncated;
  if (c.pageOffsets[0] != hlp::firstPageOffset) return HelpFileFault::pageOffsetTable;
  for (uint16_t k = 1; k <= h.pageCount; ++k) {
    // A page ends where the next begins, and the last ends at the category table. Strictly rising
    // offsets rule out empty and overlapping pages.
    uint32_t end = k < h.pageCount ? c.pageOffsets[k] : h.categoryTableOffset;
    if (end <= c.pageOffsets[k - 1] || end > h.categoryTableOffset)
      return HelpFileFault::pageOffsetTable;
  }
  for (uint16_t k = 1; k <= h.pageCount; ++k) {
    HelpPage page;
    // PageBytes() relies on the offsets checked in the loop above, so the pages can be read only
    // after it.
    if (HelpFileFault f = ReadPage(PageBytes(file, c, k), page); f != HelpFileFault::none) return f;
  }
  contents = std::move(c);
  return HelpFileFault::none;
}

std::span<const uint8_t> PageBytes(std::span<const uint8_t> file, const HelpFileContents& contents,
                                   uint16_t page) {
  // Pages count from 1; a number out of range gives an empty span. The contents must belong to
  // this same file, as the offsets are not checked again.
  if (page < 1 || page > contents.pageOffsets.size()) return {};
  uint32_t start = contents.pageOffsets[page - 1];
  uint32_t end = page < contents.pageOffsets.size() ? contents.pageOffsets[page]
                                                    : contents.header.categoryTableOffset;
  return file.subspan(start, end - start);
}

// --- Shared tables -----------------------------------------------------------

HelpTables& SharedHelpTables() {
  // Built on the first call and returned by reference, so callers share one set of tables and see
  // each other's changes.
  static HelpTables tables;
  return tables;
}

}  // namespace quillo
