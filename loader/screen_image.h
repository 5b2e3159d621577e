// Screen images: the 4000-byte image buffer every image passes through, the
// decoder that draws it onto a page slot, and the operations built on it
// (display by name, fill a page from a file, display from PC memory, show
// last, location report). The menu step after a display belongs to the
// caller: the operations that should be followed by one return true.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/layout.h"
#include "platform/text.h"

namespace mirtax {

constexpr uint16_t kImageSignature = 0x0353;
constexpr size_t kImageBufferBytes = pc::layout::textPageBytes;  // a whole page
constexpr size_t kImageHeaderBytes = 12;
constexpr size_t kSqueezedFileBytes = 31 * 128;
constexpr size_t kMemoryImageBytes = 3852;
constexpr int kFullScreenCells = (pc::layout::textRows - 1) * pc::layout::textColumns;  // rows 2-25

using ImageBuffer = std::array<uint8_t, kImageBufferBytes>;
ImageBuffer& imageBuffer();

// What the last drawn image left for the menu step.
struct MenuDescription {
  bool present = false;  // the image's menu flag
  uint8_t barAttribute = 0;
  uint8_t top = 0, left = 0, bottom = 0, right = 0;  // stored for page 0 only
};
MenuDescription& menuDescription();

// The name last used to open a squeezed screen file, with its extension.
pc::LoaderFileName& currentFileName();

// Decodes the image buffer onto page slot 0-3 (other values draw on 0).
void drawImage(int page);

enum class ImageRequest { display, fill, locate };
// Brings the image of that name into the buffer, from the active library or
// from its squeezed screen file. False when a file step failed (reported).
bool fetchImageByName(std::string_view name, ImageRequest request);

bool displayByName(std::string_view name);
void fillPageFromFile(int page, std::string_view name);
bool displayFromMemory(uint16_t segment, uint16_t offset);
bool showLast();
void reportLocation(std::string_view name);

}  // namespace mirtax
