// Encodes a window of a canvas as a squeezed screen image, choosing for every
// stretch of cells the shortest mix of single cells, runs and literal blocks.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/image_format.h"
#include "tools/screen_canvas.h"

namespace sqz {

// The shortest element stream that produces exactly `cells`.
std::vector<uint16_t> encodeCells(std::span<const uint16_t> cells);

// The whole image file. False, with a message, when the settings is not a valid
// window or menu rectangle or the result is too large for the loader to read.
bool encodeImage(const Canvas& canvas, const ImageSettings& settings, std::vector<uint8_t>& image,
                 std::string& error);

}  // namespace sqz
