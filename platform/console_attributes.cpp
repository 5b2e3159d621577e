/*
 * Collects the parameters of "ESC [ ... m" into a small state and turns that state into one text
 * attribute byte. Colours are cut down to PC numbers 0-15 as they arrive (bit 3 means bright),
 * while bold, reverse, conceal and the other flags stay apart until the byte is asked for. So
 * "31;7" and "7;31" give the same result, and a flag can be taken back without losing the colour
 * beneath it.
 */
#include "platform/console_attributes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/console_decoder.h"

namespace pc {

namespace {

struct Rgb {
  int r, g, b;
};

// The colours a PC colour adapter shows (brown is dark yellow with half green).
constexpr std::array<Rgb, 16> kPcPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// The two orders differ in which end red and blue sit: bits 0 and 2 change places. ANSI 1 (red)
// becomes 4, 3 (yellow) becomes 6.
constexpr std::array<uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

}  // namespace

uint8_t ansiToPcColour(uint8_t n) {
  return kAnsiToPc[n & 7];
}

// Smallest squared distance wins, and on a tie the lower number stays because the test is strict.
// Pure red (255,0,0) is 7225 from colour 4 but 14450 from colour 12, so it comes out as dark red.
uint8_t nearestPcColour(uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t best = 0;
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < kPcPalette.size(); ++i) {
    int dr = kPcPalette[i].r - red, dg = kPcPalette[i].g - green, db = kPcPalette[i].b - blue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) best = uint8_t(i), bestDistance = d;
  }
  return best;
}

std::optional<uint8_t> paletteToPcColour(uint16_t index) {
  if (index < 8) return ansiToPcColour(uint8_t(index));
  if (index < 16) return uint8_t(ansiToPcColour(uint8_t(index - 8)) | 8);
  if (index < 232) {
    int cube = index - 16;
    // The cube counts blue fastest, then green, then red. Index 208 gives cube 192, levels 5, 2, 0
    // and so (255,135,0); colours 6 and 12 are both 9725 away, and 6 is taken.
    return nearestPcColour(uint8_t(kCubeLevels[cube / 36]), uint8_t(kCubeLevels[cube / 6 % 6]),
                           uint8_t(kCubeLevels[cube % 6]));
  }
  if (index < 256) {
    // Runs from 8 at index 232 to 238 at index 255, so it fits a byte.
    auto grey = uint8_t(8 + 10 * (index - 232));
    return nearestPcColour(grey, grey, grey);
  }
  return std::nullopt;
}

void TextAttributes::apply(const ControlSequence& sgr) {
  if (sgr.count == 0) {
    reset();
    return;
  }
  for (size_t i = 0; i < sgr.count; ++i) {
    uint16_t p = sgr.params[i];
    if (p == 38 || p == 48 || p == 58) {
      // Extended colour: "5;n" from the 256-colour palette or "2;r;g;b".
      // Underline colour (58) is read and dropped. A malformed one ends the list.
      std::optional<uint8_t> colour;
      if (i + 2 < sgr.count && sgr.params[i + 1] == 5) {
        colour = paletteToPcColour(sgr.params[i + 2]);
        // Stops on the last parameter used, since the loop adds one more. In "38;5;208;1" the next
        // round reads the 1 as bold.
        i += 2;
      } else if (i + 4 < sgr.count && sgr.params[i + 1] == 2) {
        // Parameters reach 65535; without the clamp 256 would wrap to 0.
        auto c = [&](size_t k) { return uint8_t(std::min<uint16_t>(sgr.params[k], 255)); };
        colour = nearestPcColour(c(i + 2), c(i + 3), c(i + 4));
        i += 4;
      } else {
        // What was set earlier in the list stays: "1;38;9;4" turns bold on but never reaches the
        // underline.
        return;
      }
      if (colour && p == 38) foreground_ = *colour;
      if (colour && p == 48) background_ = *colour;
      continue;
    }
    if (p >= 30 && p <= 37) {
      foreground_ = ansiToPcColour(uint8_t(p - 30));
    } else if (p >= 90 && p <= 97) {
      // Brightness goes into the colour itself, not into bold_, so a later 22 does not dim it.
      foreground_ = uint8_t(ansiToPcColour(uint8_t(p - 90)) | 8);
    } else if (p >= 40 && p <= 47) {
      background_ = ansiToPcColour(uint8_t(p - 40));
    } else if (p >= 100 && p <= 107) {
      background_ = uint8_t(ansiToPcColour(uint8_t(p - 100)) | 8);
    } else {
      switch (p) {
        case 0:
          reset();
          break;
        case 1:
          bold_ = true;
          break;
        case 2:
          bold_ = false;
          break;  // faint: the PC has no dimmer than normal
        case 22:
          bold_ = false;
          break;
        case 4:
          underline_ = true;
          break;
        case 24:
          underline_ = false;
          break;
        case 5:
        case 6:
          blink_ = true;
          break;
        case 25:
          blink_ = false;
          break;
        case 7:
          reverse_ = true;
          break;
        case 27:
          reverse_ = false;
          break;
        case 8:
          conceal_ = true;
          break;
        case 28:
          conceal_ = false;
          break;
        case 39:
          foreground_ = 7;
          break;
        case 49:
          background_ = 0;
          break;
        default:
          break;  // italic, strike-through, fonts, ...: nothing on a PC
      }
    }
  }
}

uint8_t TextAttributes::byte(bool mono) const {
  if (mono) {
    // The monochrome adapter knows normal, underline, reverse and invisible;
    // a coloured background reads as reverse video.
    bool inverse = reverse_ != (background_ != 0);
    // Reverse on top of a coloured background cancels out and reads as normal text. Underline
    // shows only when neither inverse nor hidden applies.
    uint8_t a;
    if (conceal_) {
      a = 0x00;
    } else if (inverse) {
      a = 0x70;
    } else if (foreground_ == 0) {
      a = 0x00;
    } else {
      a = underline_ ? 0x01 : 0x07;
    }
    // An invisible cell must stay 00h here, or bold would turn it into 08h.
    if (bold_ && a != 0x00) a |= 0x08;
    if (blink_) a |= 0x80;
    return a;
  }
  uint8_t fg = foreground_, bg = background_;
  // The swap comes before bold, so bold brightens the colour the text ends up in. Bold red on blue
  // is 1Ch; with reverse it is 49h, bright blue on red.
  if (reverse_) std::swap(fg, bg);
  if (bold_) fg |= 8;
  if (conceal_) fg = bg;
  uint8_t a = uint8_t(((bg & 7) << 4) | (fg & 15));
  if ((bg & 8) || blink_) a |= 0x80;
  return a;
}

}  // namespace pc
