// Loading one page: its offsets from the page offset table, its bytes, the
// title, the settings record and the link table.
#include <algorithm>
#include <array>

#include "platform/bytes.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/saved_rows.h"
#include "quillo/viewer/help_file_io.h"
#include "quillo/viewer/viewer.h"

namespace quillo::viewer {

namespace {

constexpr std::string_view kReadError = "Error reading help file";

// Empties the body and the link table so that nothing of the previous page can be walked or
// selected, then shows the message over a saved screen. It returns false so that a caller can
// report and leave in one statement.
bool Fail() {
  ViewerState& v = TheViewer();
  v.loadError = true;
  v.bodyLength = 0;
  v.linkCount = 0;
  SavedScreen saved;
  SaveRows(saved, 1, kScreenRows);
  MessageBox(kReadError);
  RestoreRows(saved, 1, kScreenRows);
  return false;
}

// The offset of page n and where it ends, from the page offset table.
bool PageExtent(uint16_t n, uint32_t& start, uint32_t& end) {
  ViewerState& v = TheViewer();
  const HelpHeader& h = v.header;
  std::array<uint8_t, 8> entries{};
  // The last page has no following entry, so only its own 4 bytes are read and the category table
  // marks its end. Any other page reads two entries: page 3 starts 8 bytes into the table and ends
  // where page 4 starts.
  size_t count = n < h.pageCount ? 8 : 4;
  if (!ReadAt(v.handle, h.pageTableOffset + 4u * (n - 1u), std::span(entries).first(count)))
    return false;
  start = pc::le::read32(entries.data());
  end = n < h.pageCount ? pc::le::read32(entries.data() + 4) : h.categoryTableOffset;
  // The offsets are unsigned, so end > start must be tested before they are subtracted. The size
  // limits leave at least one byte before the settings and keep the page within LoadPage's buffer.
  return start >= hlp::firstPageOffset && end <= h.categoryTableOffset && end > start &&
         end - start > hlp::settingsSize &&
         end - start - hlp::settingsSize <= hlp::viewerPageBuffer;
}

void ApplySettings(const PageSettings& settings) {
  ViewerState& v = TheViewer();
  v.window = settings.window;
  SharedHelpTables().currentWindow = settings.window;
  v.borderStyle = settings.border;
  const std::array<uint8_t, 4>& set = MonoColours() ? settings.mono : settings.colour;
  std::array<uint8_t*, 4> current{&v.borderColour, &v.textColour, &v.highlightColour,
                                  &v.cursorColour};
  // A zero keeps the colour in force: 0, 7, 0, 112 changes only the text and cursor colours.
  for (size_t i = 0; i < set.size(); ++i)
    if (set[i] != 0) *current[i] = set[i];
}

void BuildLinkTable() {
  ViewerState& v = TheViewer();
  v.linkCount = 0;
  WalkPageBody(std::span(v.body).first(v.bodyLength), [&](const PageItem& item) {
    if (item.kind != PageItem::Kind::linkStart || v.linkCount >= v.links.size()) return;
    // Only the offset into the body is known here; the renderer fills in the position and text
    // later. Links beyond the table's size are dropped.
    v.links[v.linkCount++] = LinkPosition{uint16_t(item.offset), 0, 0, 0, {}};
  });
}

}  // namespace

bool LoadPage(uint16_t n) {
  ViewerState& v = TheViewer();
  v.loadError = false;
  if (!v.open || n < 1 || n > v.header.pageCount) return Fail();
  uint32_t start = 0, end = 0;
  if (!PageExtent(n, start, end)) return Fail();
  std::array<uint8_t, hlp::viewerPageBuffer + hlp::settingsSize> bytes{};
  const size_t length = end - start;
  if (!ReadAt(v.handle, start, std::span(bytes).first(length))) return Fail();
  const size_t bodyEnd = length - hlp::settingsSize;
  PageSettings settings =
      PageSettings::FromBytes(std::span(bytes).subspan(bodyEnd).first<hlp::settingsSize>());
  if (!settings.window.valid()) return Fail();

  // The title runs up to the first 13 (or 0: a page without text lines) or
  // 80 bytes; a 13 that ends it is not part of the body.
  size_t titleEnd = 0;
  const size_t titleLimit = std::min(bodyEnd, hlp::maxTitleRecord);
  // The first byte may be a display mode, so a 13 or 0 there does not end the title.
  while (titleEnd < titleLimit &&
         (titleEnd == 0 || (bytes[titleEnd] != hlp::rowStart && bytes[titleEnd] != 0)))
    ++titleEnd;
  v.title.assign(std::string_view(reinterpret_cast<const char*>(bytes.data()), titleEnd));
  size_t bodyStart = titleEnd;
  // The bytes 2, H, i, 13, x give a title of 3 bytes and a body starting at index 4. A 0 that ends
  // the title stays in the body.
  if (bodyStart < bodyEnd && bytes[bodyStart] == hlp::rowStart) ++bodyStart;
  v.bodyLength = uint16_t(bodyEnd - bodyStart);
  std::copy(bytes.begin() + long(bodyStart), bytes.begin() + long(bodyEnd), v.body.begin());

  ApplySettings(settings);
  // This walks the stored body, so it has to follow the copy above.
  BuildLinkTable();
  return true;
}

}  // namespace quillo::viewer
