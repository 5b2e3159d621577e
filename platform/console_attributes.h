// Select Graphic Rendition ("ESC [ ... m") as the console keeps it, and the
// PC text attribute byte it comes to.
#pragma once
#include <cstdint>
#include <optional>

namespace pc {

struct ControlSequence;

// The nearest of the 16 PC colours to an RGB colour.
uint8_t nearestPcColour(uint8_t red, uint8_t green, uint8_t blue);
// A colour of the 256-colour palette (16 system colours, the 6x6x6 cube, 24
// greys) as a PC colour; nothing for numbers past 255.
std::optional<uint8_t> paletteToPcColour(uint16_t index);
// ANSI colour n (0 black, 1 red, ... 7 white) as a PC colour (0 black, 1 blue, ...).
uint8_t ansiToPcColour(uint8_t n);

class TextAttributes {
 public:
  void reset() { *this = TextAttributes{}; }
  void apply(const ControlSequence& sgr);

  // The attribute byte (background * 16 + foreground, bit 7 for blink or a
  // bright background) in colour text modes, or one of the monochrome
  // adapter's attributes (normal, bright, underline, reverse, invisible).
  uint8_t byte(bool mono) const;

 private:
  uint8_t foreground_ = 7;  // PC colours 0-15
  uint8_t background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  bool conceal_ = false;
  bool underline_ = false;
};

}  // namespace pc
