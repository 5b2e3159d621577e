// The help file (".HLP"): its records and constants, the writer the compiler
// streams a file through, a reader that checks every byte it relies on, and
// the tables that the compiler fills and the viewer loads.
//
// Layout: an 18-byte header, a 16-byte lead-in record, the pages (title
// record, frames of text lines separated by frame marks, a 16-byte page end
// record each), the first-page table (K words), the category name table
// (13 bytes an entry) and the page offset table (N longs). Numbers are
// little-endian.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/layout.h"
#include "platform/text.h"

namespace quillo {

namespace hlp {
constexpr std::string_view signature = "QV1";
constexpr size_t headerSize = 18;
constexpr size_t headerPatchOffset = 7;  // K, N and the two table offsets
constexpr size_t headerPatchSize = 11;
constexpr size_t frameMarkSize = 3;
constexpr size_t settingsSize = 13;
constexpr size_t pageEndSize = frameMarkSize + settingsSize;
constexpr size_t leadInOffset = headerSize;
constexpr size_t firstPageOffset = leadInOffset + pageEndSize;  // 34
constexpr size_t nameEntrySize = 13;
constexpr size_t maxNameLength = 12;
constexpr size_t maxTitleRecord = 80;  // display mode byte and up to 79 characters
constexpr int maxCategories = 254;
constexpr int maxPages = 2000;
// A page, from its title record to the end of its page end record, must stay
// below this many bytes; the viewer's page buffer holds 5000.
constexpr uint32_t pageSizeLimit = 5000;
constexpr size_t viewerPageBuffer = 5000;
constexpr uint8_t maxDisplayMode = 26;

// Byte values in text lines.
constexpr uint8_t rowStart = 13;
constexpr uint8_t runOrMark = 0;
constexpr uint8_t link = 1;
constexpr uint8_t colour = 2;
constexpr uint8_t specialCategory = 255;
constexpr uint8_t stackingMarker = 255;
// "SPECIAL" functions that may carry a bracketed DOS command line.
constexpr uint8_t firstCommandFunction = 246, lastCommandFunction = 249;
// Colour code values with a meaning of their own.
constexpr uint8_t textColour = 0, flipBlink = 128;

// What the viewer shows after a file name whose signature is wrong.
constexpr std::string_view notValidSuffix = " - Not a valid Quillo file";
}  // namespace hlp

// A window on the 80 x 25 screen, 1-based and inclusive, frame included.
struct HelpWindow {
  uint8_t x1 = 1, y1 = 1, x2 = pc::layout::textColumns, y2 = pc::layout::textRows;

  // The rule "!WINDOW" enforces: on the screen, at least one inner row and column.
  bool valid() const {
    return x1 >= 1 && y1 >= 1 && x2 <= pc::layout::textColumns && y2 <= pc::layout::textRows &&
           x1 + 2 < x2 && y1 + 2 < y2;
  }
  int InnerWidth() const { return x2 - x1 - 1; }
  int InnerHeight() const { return y2 - y1 - 1; }
  friend bool operator==(const HelpWindow&, const HelpWindow&) = default;
};

// The page settings record (page descriptor) closing every page.
struct PageSettings {
  HelpWindow window;
  std::array<uint8_t, 4> colour{0x17, 0x17, 0x1E, 0x5E};  // border, text, highlight, cursor
  std::array<uint8_t, 4> mono{0x07, 0x07, 0x0F, 0x70};
  uint8_t border = 2;  // 0 solid, 1 single line, 2 double line

  std::array<uint8_t, hlp::settingsSize> bytes() const;
  static PageSettings FromBytes(std::span<const uint8_t, hlp::settingsSize> bytes);
  friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// A category name as the name table holds it: 1-12 characters A-Z, 0-9.
using CategoryName = pc::BoundedString<hlp::maxNameLength>;
bool IsCategoryNameChar(char c);
bool IsValidCategoryName(std::string_view name);

struct HelpHeader {
  HelpWindow startup;
  uint8_t categoryCount = 0;
  uint16_t pageCount = 0;
  uint32_t categoryTableOffset = 0;
  uint32_t pageTableOffset = 0;
};

// The delay byte of a frame mark for "!DELAY n": max(2, round(sqrt n)); the
// viewer waits its square in milliseconds.
uint8_t DelayByte(int32_t milliseconds);

// --- Writing ---------------------------------------------------------------

// Builds the file in order and hands it on in chunks. The sink returns 0 or
// a DOS error; after the first error nothing more is handed on. Without a
// sink (a syntax check) the bytes are only counted.
class HelpFileWriter {
 public:
  using Sink = std::function<uint16_t(std::span<const uint8_t>)>;
  static constexpr size_t defaultChunk = 16 * 1024;

  explicit HelpFileWriter(Sink sink = nullptr, size_t chunkSize = defaultChunk);

  uint32_t position() const { return position_; }
  uint16_t error() const { return error_; }

  void put(uint8_t byte);
  void put(std::span<const uint8_t> bytes);

  // "QV1", the start-up window and eleven "0" characters where the patch goes.
  void HeaderPlaceholder(const HelpWindow& startup);
  // A page end record (also the lead-in record): 0, 0, delay, settings.
  void PageEnd(uint8_t delay, const PageSettings& settings);
  void FrameMark(uint8_t delay);
  // The display mode byte and the title, cut to 80 bytes in all.
  void titleRecord(std::span<const uint8_t> record);
  // A carriage return and one encoded window row.
  void textLine(std::span<const uint8_t> encoded);
  // The first-page table, the category name table and the page offset table.
  void tables(std::span<const uint16_t> firstPages, std::span<const CategoryName> names,
              std::span<const uint32_t> pageOffsets);
  // Hands the rest to the sink; returns error().
  uint16_t finish();

 private:
  void flush();

  Sink sink_;
  size_t chunkSize_;
  std::vector<uint8_t> buffer_;
  uint32_t position_ = 0;
  uint16_t error_ = 0;
};

// Bytes 7-17 of the header, written over the placeholder at the end.
std::array<uint8_t, hlp::headerPatchSize> HeaderPatch(uint8_t categoryCount, uint16_t pageCount,
                                                      uint32_t categoryTableOffset,
                                                      uint32_t pageTableOffset);

// --- Reading ---------------------------------------------------------------

enum class HelpFileFault : uint8_t {
  none,
  truncated,        // the file ends inside a record or a table
  signature,        // not "QV1"
  header,           // window, counts or table offsets that cannot be
  firstPageTable,   // entries not rising from 1 within the page count
  categoryNames,    // a name entry that is not 1-12 characters A-Z, 0-9
  pageOffsetTable,  // pages out of order, too short, too long or not ending at the tables
  pageRecord,       // a page end record without its frame mark, or bad settings
  pageBody,         // an item of the text that runs past the page's end
  trailingBytes,    // bytes after the page offset table
};
std::string_view Describe(HelpFileFault fault);

// Header: the signature, then bytes 3-17 checked against each other.
HelpFileFault ReadHeader(std::span<const uint8_t> bytes, HelpHeader& header);

// The first-page table and the category name table: the bytes from the
// category table offset to the page table offset. The name table may hold more
// entries than the header's count (a category that conditional compilation hid
// from the compile pass); only the first `categoryCount` are returned.
HelpFileFault ReadTables(std::span<const uint8_t> bytes, const HelpHeader& header,
                         std::vector<uint16_t>& firstPages, std::vector<CategoryName>& names);

// One page from its title record to the end of its page end record. The title
// is the display mode byte and the characters after it up to the first 13 (or
// 0) or the 80-byte limit; the body is what follows, up to and including the
// frame mark of the page end record, which ends the last frame.
struct HelpPage {
  uint8_t displayMode = 0;
  std::span<const uint8_t> title;  // without the display mode byte
  std::span<const uint8_t> body;
  PageSettings settings;
};
HelpFileFault ReadPage(std::span<const uint8_t> bytes, HelpPage& page);

// The items of a page body, in order, as the viewer draws them.
struct PageItem {
  enum class Kind : uint8_t { rowStart, run, frameMark, linkStart, linkEnd, colour, character };
  Kind kind = Kind::character;
  size_t offset = 0;  // of the item's first byte in the body
  uint8_t value = 0;  // character, run character, delay byte, colour
  uint8_t count = 0;  // run length; mono colour for a colour code
  uint8_t category = 0;
  bool stacked = false;
  uint8_t page = 0;
  std::span<const uint8_t> parameter;  // "[...]" of a DOS-command link
};
// Calls `visit` for every item; returns pageBody when an item runs past the
// end. A link start opens a link and the next byte 1 closes it, rows or not.
HelpFileFault WalkPageBody(std::span<const uint8_t> body,
                           const std::function<void(const PageItem&)>& visit);

// A whole file in memory, checked through: header, tables, every page.
struct HelpFileContents {
  HelpHeader header;
  std::vector<uint16_t> firstPages;
  std::vector<CategoryName> names;
  std::vector<uint32_t> pageOffsets;
};
HelpFileFault ReadHelpFile(std::span<const uint8_t> file, HelpFileContents& contents);

// The bytes of page n (1-based) of a file that ReadHelpFile accepted.
std::span<const uint8_t> PageBytes(std::span<const uint8_t> file, const HelpFileContents& contents,
                                   uint16_t page);

// --- The tables the compiler and the viewer share ---------------------------

// Every compilation overwrites them; the viewer fills them when it opens a
// file, so after a compilation it must open its file again.
struct HelpTables {
  uint8_t categoryCount = 0;
  uint16_t pageCount = 0;
  std::array<CategoryName, hlp::maxCategories> categoryNames{};
  std::array<uint16_t, hlp::maxCategories> firstPages{};
  HelpWindow currentWindow;

  void clear() { *this = HelpTables{}; }
};
HelpTables& SharedHelpTables();

}  // namespace quillo
