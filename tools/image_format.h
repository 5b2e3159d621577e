// Squeezed screen images: a 12-byte header (signature 0353h, window, colour,
// menu bar attribute, mode-control byte, flags), a stream of cell words in
// which a word with high byte FFh starts a run and one with high byte 00h a
// literal block, and the menu rectangle when flag bit 0 is set. A window of
// 1920 cells (24 x 80) is a full-screen image whose stream may cross rows; in
// any other window each row is encoded on its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/screen_canvas.h"

namespace sqz {

constexpr uint16_t kSignature = 0x0353;
constexpr size_t kHeaderBytes = 12;
constexpr int kFullScreenCells = (kRows - 1) * kColumns;  // rows 2-25
constexpr int kMaxCount = 255;
constexpr uint8_t kRunMark = 0xFF;
constexpr uint8_t kLiteralMark = 0x00;
// The loader reads at most 31 records of 128 bytes from a squeezed screen
// file, and its image buffer holds 4000 bytes (the limit for a library entry).
constexpr size_t kMaxFileBytes = 31 * 128;
constexpr size_t kImageBufferBytes = pc::layout::textPageBytes;

// Everything of an image but its cells.
struct ImageSettings {
  Window window;  // rows 2-25 by default: full screen under a status line
  uint8_t colour = 0x00;
  uint8_t barAttribute = 0x00;  // 0: the loader inverts the colours under the bar
  uint8_t modeControl = 0x29;   // 80-column text, video on, blinking on
  std::optional<Window> menu;   // the menu rectangle; sets flag bit 0
  bool operator==(const ImageSettings&) const = default;
};

inline bool isFullScreen(const Window& w) {
  return w.cells() == kFullScreenCells;
}

// A cell word that the stream can hold on its own, outside a run or block.
constexpr bool standsAlone(uint16_t cell) {
  uint8_t attribute = uint8_t(cell >> 8);
  return attribute != kRunMark && attribute != kLiteralMark;
}

}  // namespace sqz
