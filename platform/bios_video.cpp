// BIOS video service, int 10h: modes, cursor, pages, scrolling, character
// output and the video state in the data area.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/bios.h"
#include "platform/bios_functions.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

namespace {

namespace bda = layout::bda;

constexpr uint8_t kRows = layout::textRows;
// A text cell is a word with the character in the low byte and the attribute in the high one: a
// space (20h) in attribute 07h.
constexpr uint16_t kBlankCell = 0x0720;

// One row per mode number, so kModes is indexed by the mode itself and its size is the bound that
// geometryOf and setMode test before indexing.
struct ModeInfo {
  uint8_t columns;
  bool text;
  uint8_t modeControl;  // the value the mode writes to 3D8h/3B8h
};

// Modes 0-7: 40 and 80 column text, the graphics modes 4-6, and mode 7 (mono).
constexpr std::array<ModeInfo, 8> kModes{{
    {40, true, 0x2C},
    {40, true, 0x28},
    {80, true, 0x2D},
    {80, true, 0x29},
    {40, false, 0x2A},
    {40, false, 0x2E},
    {80, false, 0x1E},
    {80, true, 0x29},
}};

// What the current mode makes of video memory.
struct Geometry {
  uint16_t segment = layout::colourText;
  uint32_t memoryBytes = 0;  // screen memory the adapter has at `segment`
  uint8_t columns = 80;
  // The default stays false for a mode outside the table, and the services that draw cells test it
  // before they write.
  bool text = false;
  uint16_t pageBytes = 0;
  uint8_t pages = 1;
};

Geometry geometryOf(uint8_t mode, Adapter adapter) {
  Geometry g;
  // The mode byte comes from the data area, where a program may have put any value. Returning here
  // leaves memoryBytes at 0, so PageView finds no cell inside the memory.
  if (mode >= kModes.size()) return g;  // not a mode this BIOS sets: nothing is drawn
  const ModeInfo& info = kModes[mode];
  g.segment = mode == 7 ? layout::monoText : layout::colourText;
  g.memoryBytes = adapter == Adapter::ega         ? 0x8000
                  : g.segment == layout::monoText ? 0x1000
                                                  : 0x4000;
  g.columns = info.columns;
  g.text = info.text;
  g.pageBytes = !info.text ? 0x4000 : info.columns == 40 ? 0x0800 : layout::textPageStride;
  // The limit of 8 matches the eight cursor words in the data area. An EGA in a 40-column mode has
  // 8000h / 0800h = 16 pages' worth of memory but gets 8.
  g.pages = uint8_t(std::clamp<uint32_t>(g.memoryBytes / g.pageBytes, 1, 8));
  return g;
}

// The cells of one display page. Cells beyond the adapter's memory are not
// there: reads give 0 and writes go nowhere, whatever the registers said.
class PageView {
 public:
  // The geometry is kept by reference, so it must outlive the view. The page number is not
  // checked: a page beyond the adapter's memory gets a base that inside() rejects.
  PageView(Memory& m, const Geometry& g, uint8_t page)
      : memory_(m), geometry_(g), base_(uint32_t(page) * g.pageBytes) {}

  // Neither coordinate is checked; a column past the right edge runs on into the next row. With 80
  // columns, row 2 column 5 is cell 165.
  uint32_t index(uint8_t row, uint8_t column) const {
    return uint32_t(row) * geometry_.columns + column;
  }
  uint16_t cell(uint32_t index) const {
    uint32_t off = base_ + index * 2;
    // The test is made on the 32-bit offset, before it is cut to 16 bits; the other way round, an
    // offset of 10000h or more would wrap to the start of the segment.
    return inside(off) ? memory_.word(geometry_.segment, uint16_t(off)) : 0;
  }
  void setCell(uint32_t index, uint16_t value) {
    uint32_t off = base_ + index * 2;
    if (inside(off)) memory_.setWord(geometry_.segment, uint16_t(off), value);
  }
  // Moves `count` cells within one row; rows are whole inside or outside memory.
  void copyCells(uint32_t to, uint32_t from, int count) {
    uint32_t dst = base_ + to * 2, src = base_ + from * 2, bytes = uint32_t(count) * 2;
    // When either run passes the end of memory, the cells go one at a time, so that each gets the
    // bounds check of cell and setCell.
    if (dst + bytes > geometry_.memoryBytes || src + bytes > geometry_.memoryBytes) {
      for (int i = 0; i < count; ++i) setCell(to + i, cell(from + i));
      return;
    }
    std::memmove(memory_.at(geometry_.segment, uint16_t(dst)),
                 memory_.at(geometry_.segment, uint16_t(src)), bytes);
  }
  void fillCells(uint32_t to, uint16_t value, int count) {
    for (int i = 0; i < count; ++i) setCell(to + i, value);
  }
  void setChar(uint32_t index, uint8_t ch) {
    uint32_t off = base_ + index * 2;
    // Only the low byte of the cell is written, which leaves its attribute as it was.
    if (inside(off)) memory_.setByte(geometry_.segment, uint16_t(off), ch);
  }

 private:
  // Both bytes of the cell must fit: with 4000h bytes the last cell starts at 3FFEh.
  bool inside(uint32_t off) const { return off + 1 < geometry_.memoryBytes; }

  Memory& memory_;
  const Geometry& geometry_;
  uint32_t base_;
};

// All four edges are inclusive and 0-based, as the scroll call passes them in CX and DX.
struct Window {
  uint8_t top, left, bottom, right;
};

// Moves the window's rows up (or down) by `lines` and blanks the rows left
// free with `attribute`; 0 lines, or as many as the window has, blanks it all.
void scrollWindow(PageView& page, const Geometry& g, Window w, uint8_t lines, uint8_t attribute,
                  bool up) {
  w.bottom = std::min<uint8_t>(w.bottom, kRows - 1);
  w.right = std::min<uint8_t>(w.right, uint8_t(g.columns - 1));
  // Only the bottom and right edges were clamped, so a window that starts off the screen is caught
  // here, as is one with its edges reversed.
  if (w.top > w.bottom || w.left > w.right) return;
  int height = w.bottom - w.top + 1;
  int shift = (lines == 0 || lines >= height) ? height : lines;
  uint16_t blank = uint16_t((attribute << 8) | 0x20);
  int width = w.right - w.left + 1;
  // Rows are visited from the side the text moves towards, so each source row is read before it is
  // overwritten. Scrolling rows 0-9 up by 2 copies row 2 to 0, then 3 to 1, up to 9 to 7, and
  // blanks 8 and 9.
  for (int i = 0; i < height; ++i) {
    int row = up ? w.top + i : w.bottom - i;
    // This may lie outside the window, even below 0; it is used only while i < height - shift,
    // where it is a row of the window.
    int from = up ? row + shift : row - shift;
    uint32_t dst = page.index(uint8_t(row), w.left);
    if (i < height - shift)
      page.copyCells(dst, page.index(uint8_t(from), w.left), width);
    else
      page.fillCells(dst, blank, width);
  }
}

}  // namespace

// Dispatches on AH; results go back in the caller's registers, and an unknown function leaves them
// unchanged.
void Bios::video(Regs& r) {
  namespace fn = biosfn::video;
  switch (r.ah()) {
    case fn::setMode:
      setMode(r.al());
      break;
    case fn::setCursorShape:
      pc_.memory().setWord(layout::biosData, bda::cursorShape, r.cx);
      break;
    case fn::setCursorPosition:
      setCursor(r.bh(), {r.dh(), r.dl()});
      break;
    case fn::readCursor:
      readCursorInto(r);
      break;
    case fn::selectPage:
      setActivePage(r.al());
      break;
    case fn::scrollUp:
    case fn::scrollDown:
      scroll(r, r.ah() == fn::scrollUp);
      break;
    case fn::readCell:
      readCellAtCursor(r);
      break;
    case fn::writeCells:
    case fn::writeCharacters:
      writeRepeated(r, r.ah() == fn::writeCells);
      break;
    case fn::setPalette:
      setPalette(r);
      break;
    case fn::teletype:
      teletype(r.al());
      break;
    case fn::readVideoState:
      r.setAl(videoMode());
      r.setAh(columns());
      r.setBh(activePage());
      break;
    default:
      break;
  }
}

void Bios::readCursorInto(Regs& r) const {
  CursorPos c = cursor(r.bh());
  r.setDh(c.row);
  r.setDl(c.column);
  r.cx = cursorShape();
}

void Bios::readCellAtCursor(Regs& r) {
  Geometry g = geometryOf(videoMode(), pc_.settings().adapter);
  // In a graphics mode there are no cells to read, so character and attribute both come back as 0.
  if (!g.text) {
    r.ax = 0;
    return;
  }
  // The page is masked to 0-7, the range of the cursor words.
  uint8_t page = r.bh() & 7;
  PageView view(pc_.memory(), g, page);
  CursorPos c = cursor(page);
  r.ax = view.cell(view.index(c.row, c.column));
}

void Bios::setPalette(const Regs& r) {
  Memory& m = pc_.memory();
  uint8_t palette = m.byte(layout::biosData, bda::palette);
  // BH = 0 replaces bits 0-4 and BH = 1 only bit 5; other values store the byte back unchanged.
  // From 30h, BH = 0 with BL = 1 gives 21h, and BH = 1 with BL = 0 gives 10h.
  if (r.bh() == 0)
    palette = uint8_t((palette & 0xE0) | (r.bl() & 0x1F));
  else if (r.bh() == 1)
    palette = uint8_t((palette & 0xDF) | ((r.bl() & 1) << 5));
  m.setByte(layout::biosData, bda::palette, palette);
}

// Bit 7 of AL is a flag and not part of the mode: 83h sets mode 3 without clearing the screen. A
// mode above 7 changes nothing.
void Bios::setMode(uint8_t al) {
  uint8_t mode = al & 0x7F;
  if (mode >= kModes.size()) return;
  Adapter adapter = pc_.settings().adapter;
  Geometry g = geometryOf(mode, adapter);
  Memory& m = pc_.memory();
  uint16_t d = layout::biosData;
  m.setByte(d, bda::videoMode, mode);
  m.setWord(d, bda::columns, g.columns);
  m.setWord(d, bda::pageSize, g.pageBytes);
  m.setWord(d, bda::pageStart, 0);
  for (uint16_t page = 0; page < 8; ++page) m.setWord(d, uint16_t(bda::cursorPos + 2 * page), 0);
  m.setWord(d, bda::cursorShape, mode == 7 ? 0x0B0C : 0x0607);
  m.setByte(d, bda::activePage, 0);
  m.setWord(d, bda::crtcPort, mode == 7 ? 0x3B4 : 0x3D4);
  m.setByte(d, bda::modeControl, kModes[mode].modeControl);
  m.setByte(d, bda::palette, mode == 6 ? 0x3F : 0x30);
  m.setByte(d, bda::rows, kRows - 1);
  m.setByte(d, bda::charHeight, adapter == Adapter::cga ? 8 : 14);
  if (al & 0x80) return;  // the caller keeps what screen memory holds
  // The whole of the adapter's memory (at most 32 KiB, inside its segment),
  // filled by doubling copies of the first cell.
  uint16_t fill = g.text ? kBlankCell : 0;
  uint8_t* cells = m.at(g.segment, 0);
  // Each pass copies the part already filled to just behind it, so source and target never
  // overlap, and the min cuts the last copy at the end. For 1000h bytes that takes 11 copies.
  const uint32_t bytes = g.memoryBytes & ~1u;
  if (bytes == 0) return;
  cells[0] = uint8_t(fill);
  cells[1] = uint8_t(fill >> 8);
  for (uint32_t done = 2; done < bytes; done *= 2)
    std::memcpy(cells + done, cells, std::min(done, bytes - done));
}

void Bios::setActivePage(uint8_t page) {
  Geometry g = geometryOf(videoMode(), pc_.settings().adapter);
  // A page the adapter has no memory for is ignored, so the old page stays active.
  if (!g.text || page >= g.pages) return;
  Memory& m = pc_.memory();
  m.setByte(layout::biosData, bda::activePage, page);
  // The start is a byte offset, which activePageAddress hands out: page 2 of a 40-column mode
  // starts at 1000h.
  m.setWord(layout::biosData, bda::pageStart, uint16_t(page * g.pageBytes));
}

void Bios::scroll(const Regs& r, bool up) {
  Geometry g = geometryOf(videoMode(), pc_.settings().adapter);
  if (!g.text) return;
  // The call names no page, so the active one scrolls; BH holds the blank attribute here.
  PageView view(pc_.memory(), g, activePage() & 7);
  scrollWindow(view, g, {r.ch(), r.cl(), r.dh(), r.dl()}, r.al(), r.bh(), up);
}

// CX = 0 writes nothing; a count past the end of the page stops there.
void Bios::writeRepeated(const Regs& r, bool withAttribute) {
  Geometry g = geometryOf(videoMode(), pc_.settings().adapter);
  if (!g.text) return;
  uint8_t page = r.bh() & 7;
  PageView view(pc_.memory(), g, page);
  CursorPos c = cursor(page);
  uint32_t pageEnd = uint32_t(kRows) * g.columns;
  uint16_t value = uint16_t((r.bl() << 8) | r.al());
  // Cells are counted straight through the page, so a run goes on into the next row: in 80
  // columns, from row 0 column 78 with CX = 4, it ends at row 1 column 1. The cursor is not moved.
  for (uint32_t i = view.index(c.row, c.column), n = r.cx; n > 0 && i < pageEnd; ++i, --n) {
    if (withAttribute)
      view.setCell(i, value);
    else
      view.setChar(i, r.al());
  }
}

// Works on a copy of the active page's cursor and stores it at the end; BEL returns before that,
// as it moves nothing.
void Bios::teletype(uint8_t ch) {
  Geometry g = geometryOf(videoMode(), pc_.settings().adapter);
  uint8_t page = activePage() & 7;
  PageView view(pc_.memory(), g, page);
  CursorPos c = cursor(page);
  bool lineFeed = false;
  switch (ch) {
    case 0x07:
      pc_.bell(bellFrequency, bellMs);
      return;
    case 0x08:
      // Backspace stops at column 0 and erases nothing.
      if (c.column > 0) --c.column;
      break;
    case 0x0A:
      lineFeed = true;
      break;
    case 0x0D:
      c.column = 0;
      break;
    default:
      if (g.text) view.setChar(view.index(c.row, c.column), ch);
      // Past the last column the cursor goes to the next row at once: in 80 columns, a character
      // written at column 79 leaves it at column 0 with a line feed due. In graphics modes the
      // cursor moves though nothing is drawn.
      if (++c.column >= g.columns) {
        c.column = 0;
        lineFeed = true;
      }
      break;
  }
  if (lineFeed) {
    if (c.row < kRows - 1) {
      ++c.row;
    } else if (g.text) {
      // The new bottom line takes the attribute of the cell the cursor is on.
      uint8_t attribute = uint8_t(view.cell(view.index(c.row, c.column)) >> 8);
      scrollWindow(view, g, {0, 0, kRows - 1, uint8_t(g.columns - 1)}, 1, attribute, true);
    }
  }
  setCursor(page, c);
}

// Row in the high byte, column in the low: row 2, column 5 is stored as 0205h. Positions off the
// screen are stored as given, so the code that uses them has to check.
void Bios::setCursor(uint8_t page, CursorPos pos) {
  pc_.memory().setWord(layout::biosData, uint16_t(bda::cursorPos + 2 * (page & 7)),
                       uint16_t((pos.row << 8) | pos.column));
}

uint8_t Bios::videoMode() const {
  return pc_.memory().byte(layout::biosData, bda::videoMode);
}

// setMode stores the columns as a word; the low byte is enough, as the modes have 40 or 80.
uint8_t Bios::columns() const {
  return pc_.memory().byte(layout::biosData, bda::columns);
}

uint8_t Bios::activePage() const {
  return pc_.memory().byte(layout::biosData, bda::activePage);
}

CursorPos Bios::cursor(uint8_t page) const {
  uint16_t w = pc_.memory().word(layout::biosData, uint16_t(bda::cursorPos + 2 * (page & 7)));
  return {uint8_t(w >> 8), uint8_t(w)};
}

uint16_t Bios::cursorShape() const {
  return pc_.memory().word(layout::biosData, bda::cursorShape);
}

uint8_t Bios::modeControl() const {
  return pc_.memory().byte(layout::biosData, bda::modeControl);
}

FarPtr Bios::activePageAddress() const {
  return {pc_.textSegment(), pc_.memory().word(layout::biosData, bda::pageStart)};
}

}  // namespace pc
