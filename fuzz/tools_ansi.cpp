// Arbitrary bytes as ANSI art, made into squeezed images with windows and menu
// rectangles taken from the input: every image the encoder accepts fits the
// loader's file limit and decodes, within its bounds, to exactly the cells of
// its window; the encoder refuses only images too large for the loader. The
// art read as it is detected equals the art read as the encoding it was
// detected as, and art read as UTF-8 whatever it holds counts every stray byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "tools/ansi_reader.h"
#include "tools/ansi_writer.h"
#include "tools/image_decoder.h"
#include "tools/image_encoder.h"

namespace {

using sqz::Window;

// A window on the screen from four input bytes.
Window windowFrom(const uint8_t* b) {
  int top = 1 + b[0] % sqz::kRows, left = 1 + b[1] % sqz::kColumns;
  int bottom = top + b[2] % (sqz::kRows - top + 1),
      right = left + b[3] % (sqz::kColumns - left + 1);
  return {top, left, bottom, right};
}

void check(const sqz::Canvas& canvas, const sqz::ImageSettings& settings) {
  std::vector<uint8_t> image;
  std::string error;
  if (!sqz::encodeImage(canvas, settings, image, error)) {
    if (error.find("3968") == std::string::npos) std::abort();
    return;
  }
  if (image.size() > sqz::kMaxFileBytes) std::abort();
  sqz::DecodedImage decoded;
  if (!sqz::decodeImage(image, decoded, error)) std::abort();
  if (decoded.usedBytes != image.size() || !(decoded.settings == settings)) std::abort();
  // Row by row, each compared as a block of cells.
  const Window& w = settings.window;
  const size_t width = size_t(w.width());
  if (decoded.cells.size() != size_t(w.height()) * width) std::abort();
  std::span<const uint16_t> cells(decoded.cells), screen(canvas.cells);
  for (int row = w.top; row <= w.bottom; ++row) {
    std::span<const uint16_t> decodedRow = cells.subspan(size_t(row - w.top) * width, width);
    std::span<const uint16_t> canvasRow =
        screen.subspan(size_t((row - 1) * sqz::kColumns + w.left - 1), width);
    if (!std::equal(decodedRow.begin(), decodedRow.end(), canvasRow.begin())) std::abort();
  }
}

}  // namespace

// Bytes of an input that are read: a full screen of art with its escapes and a
// SAUCE record fits; longer inputs only make the runs slower.
constexpr size_t kMostBytes = 4096;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min(size, kMostBytes);
  std::span<const uint8_t> input(data, size);
  sqz::AnsiSource detected = sqz::readAnsiSource(input);
  sqz::AnsiSource asCp437 = sqz::readAnsiSource(input, sqz::ArtEncoding::Cp437);
  sqz::AnsiSource asUtf8 = sqz::readAnsiSource(input, sqz::ArtEncoding::Utf8);
  if (!(detected.canvas == (detected.utf8 ? asUtf8 : asCp437).canvas)) std::abort();
  if (detected.utf8 && asUtf8.strayBytes != 0) std::abort();
  if (asCp437.unmappedCharacters != 0 || asCp437.strayBytes != 0) std::abort();
  const sqz::Canvas& canvas = size % 2 ? asUtf8.canvas : detected.canvas;
  sqz::ImageSettings fullScreen;
  check(canvas, fullScreen);
  if (size >= 8) {
    sqz::ImageSettings windowed;
    windowed.window = windowFrom(data);
    windowed.menu = windowFrom(data + 4);
    windowed.barAttribute = data[0];
    check(canvas, windowed);
  }
  // ANSI art written from the screen reads back to it, but for the cells that
  // ANSI art cannot carry.
  bool ice = size > 0 && (data[0] & 1);
  sqz::AnsiArt art = sqz::writeAnsi(canvas, ice);
  const auto* bytes = reinterpret_cast<const uint8_t*>(art.bytes.data());
  sqz::AnsiSource back = sqz::readAnsiSource(std::span<const uint8_t>(bytes, art.bytes.size()));
  if (art.replacedCells == 0 && !(back.canvas == canvas)) std::abort();
  if (back.utf8 || !back.sauce || back.sauce->iceColours != ice) std::abort();
  return 0;
}
