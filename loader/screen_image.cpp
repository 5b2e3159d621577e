/*
 * Brings an image from a library, a squeezed file or PC memory into one shared buffer and decodes
 * it onto a page. drawImage copies the header into the page settings, walks the cell stream behind
 * it and, for page 0, picks up the menu rectangle that follows the stream. Drawing leaves the
 * buffer as it is, so showLast can decode it again. Other code that writes through imageBuffer
 * changes what such a redraw shows.
 */
#include "loader/screen_image.h"

#include <algorithm>

#include "loader/console.h"
#include "loader/file_check.h"
#include "loader/machine.h"
#include "loader/result_area.h"
#include "loader/screen_library.h"
#include "loader/screen_model.h"

namespace mirtax {

namespace {

// Off as delivered: the enhanced adapter fills the free line as the
// monochrome one does.
constexpr bool kEgaFreeLineLikeCga = false;

ImageBuffer buffer{};
MenuDescription menu{};
pc::LoaderFileName fileName;

uint16_t bufferWord(size_t at) {
  return uint16_t(buffer[at] | (buffer[at + 1] << 8));
}

// Writes `cells` cells from `bytes` at cell index `at` of the page; the part
// outside the page is dropped.
void writeCells(pc::FarPtr page, int at, const uint8_t* bytes, int cells) {
  // Example: 10 cells at index -3 skip their first 3 source cells and write 7 from cell 0 on.
  int first = std::max(at, 0), last = std::min(at + cells, textCells);
  if (first >= last) return;
  pc::FarPtr target{page.segment, uint16_t(page.offset + 2 * first)};
  writeToScreen(bytes + 2 * (first - at), target, size_t(2 * (last - first)));
}

// Walks the cell stream; every element stays inside the image buffer.
class StreamDecoder {
 public:
  explicit StreamDecoder(pc::FarPtr page) : page_(page) {}

  // Decodes one element at cell index `at`: the cells it produced, or -1 when
  // the buffer holds no further element.
  int next(int at) {
    // Every decoded element moves the position on, even one with a count of 0, so loops that add
    // up the returned cells stop at the buffer's end at the latest.
    if (pos_ + 2 > kImageBufferBytes) return -1;
    uint16_t head = bufferWord(pos_);
    int count = head & 0xFF;
    // The high byte selects the kind of element: FFh repeats the next cell, 00h is followed by
    // literal cells, and any other value is the attribute of a single cell. FF05h followed by
    // 0741h gives five letters A in attribute 07h.
    switch (head >> 8) {
      case 0xFF: {
        if (pos_ + 4 > kImageBufferBytes) return finish();
        uint16_t cell = bufferWord(pos_ + 2);
        for (int i = 0; i < count; ++i) {
          scratch_[size_t(2 * i)] = uint8_t(cell);
          scratch_[size_t(2 * i + 1)] = uint8_t(cell >> 8);
        }
        writeCells(page_, at, scratch_.data(), count);
        pos_ += 4;
        return count;
      }
      case 0x00: {
        size_t start = pos_ + 2;
        int present = int((kImageBufferBytes - start) / 2);
        // When the buffer ends early, fewer cells than the count are drawn and reported; the
        // position then stands at the end and the next call returns -1.
        int cells = std::min(count, present);
        writeCells(page_, at, buffer.data() + start, cells);
        pos_ = std::min(start + size_t(2 * count), kImageBufferBytes);
        return cells;
      }
      default:
        writeCells(page_, at, buffer.data() + pos_, 1);
        pos_ += 2;
        return 1;
    }
  }
  size_t position() const { return pos_; }

 private:
  int finish() {
    // Standing at the end also makes drawImage skip the menu rectangle, whose four bytes no longer
    // fit.
    pos_ = kImageBufferBytes;
    return -1;
  }

  pc::FarPtr page_;
  size_t pos_ = kImageHeaderBytes;
  std::array<uint8_t, 512> scratch_{};  // one run of up to 255 cells
};

uint8_t activeDisplayPage() {
  pc::Regs r;
  r.setAh(0x0F);
  machine().interrupt(0x10, r);
  return r.bh();
}

void selectDisplayPage(uint8_t page) {
  pc::Regs r;
  r.setAh(0x05);
  r.setAl(page);
  machine().interrupt(0x10, r);
}

void fillFreeLine(pc::FarPtr page, uint8_t colour) {
  std::string_view kind = adapterKind();
  // On a CGA the image's colour becomes the background of the line: colour 1 gives 10h. Other
  // adapters keep 07h while the constant above is false.
  uint8_t attribute = 0x07;
  if (kind == kCga || (kEgaFreeLineLikeCga && kind == kEga))
    attribute = uint8_t(((colour & 0x0F) << 4) | (colour > 7 ? 0x80 : 0));
  std::array<uint8_t, 2 * textColumns> line{};
  for (int c = 0; c < textColumns; ++c) {
    line[size_t(2 * c)] = ' ';
    line[size_t(2 * c + 1)] = attribute;
  }
  int row = switches().shift == 0 ? 0 : textRows - 1;
  writeCells(page, row * textColumns, line.data(), textColumns);
}

void drawFullScreen(int page, pc::FarPtr target, StreamDecoder& decoder) {
  uint8_t colour = buffer[6];
  switches().modeControl = buffer[8];
  // The image fills 24 of the 25 rows. Without the shift it starts on row 2 and row 1 is the free
  // line; with it the image starts on row 1 and row 25 is free.
  int start = switches().shift == 0 ? textColumns : 0;
  for (int written = 0; written < kFullScreenCells;) {
    int cells = decoder.next(start + written);
    if (cells < 0) break;
    written += cells;
  }
  if (page == 0 && adapterKind() != kMono) {
    pc::Regs r;
    r.setAh(0x0B);
    r.setBh(0);
    r.setBl(colour);
    machine().interrupt(0x10, r);
  }
  fillFreeLine(target, colour);
}

void drawWindowed(StreamDecoder& decoder) {
  int top = buffer[2], left = buffer[3], bottom = buffer[4], right = buffer[5];
  int width = right - left + 1;
  for (int row = top; row <= bottom; ++row) {
    // With the shift, row 1 of a window falls above the page; writeCells drops its cells, but
    // their elements are still consumed so that the next row starts at the right place in the
    // stream.
    int line = switches().shift == 0 ? row : row - 1;
    int start = (line - 1) * textColumns + (left - 1);
    // Each row starts with a new element, so the stream has to be packed row by row; a run is not
    // carried over.
    for (int written = 0; written < width;) {
      int cells = decoder.next(start + written);
      if (cells < 0) return;
      written += cells;
    }
  }
}

// Steps 1-3 of the image by name from a squeezed screen file.
bool loadSqueezedFile(std::string_view name, ImageRequest request) {
  // An extension in the name is cut off at the first point and replaced: "MENU.SCR" opens
  // "MENU.sqz" for a display.
  name = name.substr(0, name.find('.'));
  fileName.assign(name);
  fileName.append(request == ImageRequest::fill ? ".SQZ" : ".sqz");
  LoaderFile file = openForReading(fileName);
  if (fileErrorCheck(fileName)) {
    closeFile(file);
    return false;
  }
  readBytes(file, buffer.data(), kSqueezedFileBytes, false);
  if (request != ImageRequest::fill && fileErrorCheck(fileName)) {
    closeFile(file);
    return false;
  }
  closeFile(file);
  return true;
}

}  // namespace

ImageBuffer& imageBuffer() {
  return buffer;
}
MenuDescription& menuDescription() {
  return menu;
}
pc::LoaderFileName& currentFileName() {
  return fileName;
}

void drawImage(int page) {
  if (page < 0 || page >= kPageSlots) page = 0;
  uint8_t displayPage = activeDisplayPage();
  if (switches().blanking && page == 0) switchVideoOff();
  if (bufferWord(0) != kImageSignature) {
    pc::Line message(fileName.view());
    message.append(" is not a valid LUMENIX image file!");
    writeLine(message);
  } else {
    PageSettings& settings = pageSettings(page);
    settings.top = buffer[2];
    settings.left = buffer[3];
    settings.bottom = buffer[4];
    settings.right = buffer[5];
    settings.colour = buffer[6];
    settings.modeControl = buffer[8];
    menu.barAttribute = buffer[7];
    menu.present = buffer[11] & 1;
    pc::FarPtr target = pageAddress(page);
    StreamDecoder decoder(target);
    // The area alone decides: rows 2 to 25 and columns 1 to 80 give 24 * 80 = 1920 cells.
    bool fullScreen = (buffer[4] - buffer[2] + 1) * (buffer[5] - buffer[3] + 1) == kFullScreenCells;
    if (fullScreen)
      drawFullScreen(page, target, decoder);
    else
      drawWindowed(decoder);
    size_t after = decoder.position();
    if (page == 0 && menu.present && after + 4 <= kImageBufferBytes) {
      menu.top = buffer[after];
      menu.left = buffer[after + 1];
      menu.bottom = buffer[after + 2];
      menu.right = buffer[after + 3];
    }
    if (page == 0 && fullScreen) {
      moveCursor(1, 1);
      setConsoleBackground(0);
    }
  }
  // This runs after an invalid image too, so the blanking above does not outlast the message.
  switchVideoOn();
  selectDisplayPage(displayPage);
}

bool fetchImageByName(std::string_view name, ImageRequest request) {
  // An active library is the sole source: a name missing from it is not looked for as a squeezed
  // file.
  if (libraryActive()) return readLibraryImage(name);
  return loadSqueezedFile(name, request);
}

bool displayByName(std::string_view name) {
  if (!fetchImageByName(name, ImageRequest::display)) return false;
  drawImage(0);
  return true;
}

void fillPageFromFile(int page, std::string_view name) {
  if (!fetchImageByName(name, ImageRequest::fill)) return;
  drawImage(page);
}

bool displayFromMemory(uint16_t segment, uint16_t offset) {
  pc::Memory& m = machine().memory();
  // Checking before the copy leaves the previous image in the buffer when the address is wrong.
  if (m.word(segment, offset) != kImageSignature) {
    writeText("Address does not point to a valid LUMENIX screen.");
    setResultByte(0, 0);
    return false;
  }
  uint32_t linear = pc::Memory::linear(segment, offset);
  for (size_t i = 0; i < kMemoryImageBytes; ++i) {
    // Going through the linear address lets an image run past the end of its segment: 12345h is
    // read as 1234h:0005h.
    uint32_t at = (linear + uint32_t(i)) & (pc::Memory::size - 1);
    buffer[i] = m.byte(uint16_t(at >> 4), uint16_t(at & 0x0F));
  }
  drawImage(0);
  return true;
}

bool showLast() {
  drawImage(0);
  return true;
}

void reportLocation(std::string_view name) {
  if (!fetchImageByName(name, ImageRequest::locate)) return;
  clearResultArea();
  std::array<char, 8> digits{};
  for (size_t i = 0; i < 4; ++i) {
    // The header counts from 1 and the report from 0, with two digits each: 2, 1, 25, 80 becomes
    // "01002479".
    uint8_t value = uint8_t(buffer[2 + i] - 1);
    digits[2 * i] = char('0' + value / 10);
    digits[2 * i + 1] = char('0' + value % 10);
  }
  setResultString(std::string_view(digits.data(), digits.size()));
}

}  // namespace mirtax
