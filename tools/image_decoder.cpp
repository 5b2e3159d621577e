/*
 * Decodes a squeezed image in one forward pass: the header is checked, the cell stream is expanded
 * into a flat list, an optional menu rectangle is read, and the cells are placed on the screen.
 * One StreamReader carries the position through all of this, so the order of the steps follows the
 * order of the bytes. A failure returns false with a reason, and the image may then be partly
 * filled.
 */
#include "tools/image_decoder.h"

namespace sqz {

namespace {

// A cursor over the whole file; positions count from its start, header included. word() checks
// nothing, so has() must be asked first. Words are low byte first: 41 07 reads as 0741h.
class StreamReader {
 public:
  explicit StreamReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool has(size_t words) const { return pos_ + 2 * words <= bytes_.size(); }
  uint16_t word() {
    uint16_t w = uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return w;
  }
  size_t position() const { return pos_; }
  void skipTo(size_t pos) { pos_ = pos; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = kHeaderBytes;
};

// Decodes elements until `wanted` cells have come out; an element must not
// produce more than that (a windowed row is encoded on its own).
bool decodeCells(StreamReader& in, size_t wanted, std::vector<uint16_t>& out, std::string& error) {
  // `out` grows from row to row, so the goal is relative to what it holds: with 20 cells present
  // and 10 wanted, it is 30.
  size_t target = out.size() + wanted;
  while (out.size() < target) {
    if (!in.has(1)) {
      error = "the cell stream ends before the window is full";
      return false;
    }
    size_t at = in.position();
    uint16_t head = in.word();
    // A count of 0 yields no cells, but the element's bytes are consumed, so the loop still moves
    // towards the end of the data.
    size_t count = head & 0xFF;
    switch (head >> 8) {
      case kRunMark:
        if (!in.has(1)) {
          error = "a run at byte " + std::to_string(at) + " has no cell";
          return false;
        }
        out.insert(out.end(), count, in.word());
        break;
      case kLiteralMark:
        if (!in.has(count)) {
          error = "a literal block at byte " + std::to_string(at) + " runs past the end";
          return false;
        }
        for (size_t i = 0; i < count; ++i) out.push_back(in.word());
        break;
      // Any other high byte makes the word a cell itself. A cell whose high byte equals a mark can
      // thus only come inside a run or a literal block.
      default:
        out.push_back(head);
        break;
    }
    // With 78 of 80 cells out, a run of 5 would make 83 and is refused.
    if (out.size() > target) {
      error = "an element at byte " + std::to_string(at) + " crosses the end of a window row";
      return false;
    }
  }
  return true;
}

}  // namespace

bool decodeImage(std::span<const uint8_t> bytes, DecodedImage& image, std::string& error) {
  // Clears what an earlier decode left, such as its menu or cells.
  image = {};
  if (bytes.size() < kHeaderBytes || bytes[0] != 0x53 || bytes[1] != 0x03) {
    error = "not a squeezed screen image (no signature 53 03)";
    return false;
  }
  Window w{bytes[2], bytes[3], bytes[4], bytes[5]};
  ImageSettings& settings = image.settings;
  settings.window = w;
  settings.colour = bytes[6];
  settings.barAttribute = bytes[7];
  settings.modeControl = bytes[8];
  bool full = w.onScreen() && isFullScreen(w);
  if (!w.onScreen()) {
    error = "the window " + std::to_string(w.top) + "," + std::to_string(w.left) + "," +
            std::to_string(w.bottom) + "," + std::to_string(w.right) +
            " is not inside the 25 x 80 screen";
    return false;
  }
  StreamReader in(bytes);
  // A full-screen stream is one stretch, so its elements may cross lines; in a window each row
  // must end on an element boundary.
  if (full) {
    if (!decodeCells(in, kFullScreenCells, image.cells, error)) return false;
  } else {
    for (int row = w.top; row <= w.bottom; ++row)
      if (!decodeCells(in, size_t(w.width()), image.cells, error)) return false;
  }
  image.streamBytes = in.position() - kHeaderBytes;
  // Bit 0 of byte 11 announces the menu rectangle: four bytes, hence room for two words.
  if (bytes[11] & 1) {
    if (!in.has(2)) {
      error = "the menu rectangle is missing after the cell stream";
      return false;
    }
    size_t at = in.position();
    Window m{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    settings.menu = m;
    in.skipTo(at + 4);
  }
  // Bytes beyond this point are accepted; callers compare this count with the file size.
  image.usedBytes = in.position();
  // Full-screen images always fill lines 2-25, whatever rows the header gives.
  int firstRow = full ? 2 : w.top;
  for (size_t i = 0; i < image.cells.size(); ++i) {
    // In a window 20 wide from row 5, column 10, cell 45 lands on row 5 + 2 = 7, column 10 + 5 =
    // 15.
    int row = firstRow + int(i) / w.width(), column = w.left + int(i) % w.width();
    image.screen.at(row, column) = image.cells[i];
  }
  return true;
}

}  // namespace sqz
