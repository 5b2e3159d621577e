// Reads a squeezed screen image back: its header, the cells of its window in
// stream order, and the screen it makes with the status line at the top
// (full-screen images on lines 2-25, windows where their header puts them).
// Unlike the loader, which draws whatever a damaged image holds, this decoder
// refuses anything the format does not allow and says why.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/image_format.h"
#include "tools/screen_canvas.h"

namespace sqz {

struct DecodedImage {
  ImageSettings settings;
  std::vector<uint16_t> cells;  // the window's cells, row by row
  Canvas screen;                // blanks outside the image
  size_t streamBytes = 0;       // bytes of the cell stream
  size_t usedBytes = 0;         // header, stream and menu rectangle
};

bool decodeImage(std::span<const uint8_t> bytes, DecodedImage& image, std::string& error);

}  // namespace sqz
