// PC screen cells -> the bytes that show them on a terminal: code page 437
// glyphs as UTF-8 (or ASCII stand-ins), the 16 PC colours as SGR, blink or
// bright background, the cursor with its shape. Pure: the renderer remembers
// what it last drew and sends only the cells that changed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/layout.h"

namespace pc {

// What the PC's display shows, as read from its memory and data area.
struct ScreenImage {
  int rows = layout::textRows;
  int columns = layout::textColumns;
  std::vector<uint16_t> cells;  // rows * columns words: character low, attribute high
  bool text = true;             // false in the graphics modes, which show blank
  bool monochrome = false;      // a monochrome display reads the attributes
  uint8_t modeControl = 0x29;   // 08h: video on; 20h: bit 7 blinks, else bright background
  int cursorRow = 0, cursorColumn = 0;
  uint16_t cursorShape = 0x0607;  // start line high, end line low
};

struct RenderOptions {
  bool utf8 = true;       // glyphs as UTF-8, else ASCII stand-ins
  bool noColour = false;  // render as a monochrome display would (NO_COLOR)
};

// The locale's character set is UTF-8, by the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty (null pointers stand for unset).
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// Taking the terminal over and giving it back: alternate screen, autowrap
// off, bracketed paste on / bracketed paste off, SGR reset, cursor shown with
// the terminal's own shape, autowrap on, main screen.
std::string_view enterSequence();
std::string_view leaveSequence();

class TerminalRenderer {
 public:
  explicit TerminalRenderer(RenderOptions options = {});

  // The terminal's size; the next frame clears it and draws everything.
  void resize(int rows, int columns);
  // The terminal shows something unknown: the next frame draws everything.
  void invalidate() { full_ = true; }

  // Appends what brings the terminal from the last frame to `screen`;
  // nothing when nothing visible changed. A terminal smaller than the screen
  // shows the part around the cursor and a line that gives the size needed.
  void render(const ScreenImage& screen, std::string& out);
  // The screen as lines of text for the terminal's main screen, after the
  // PC has ended: the rows down to the last one that shows anything, each up
  // to its last visible cell, in their colours, each ending with the style
  // reset and CR LF. The next frame draws everything.
  std::string lines(const ScreenImage& screen);

  // The SGR state of a terminal cell: foreground and background parameters
  // (0: the terminal's default) and flags.
  struct Style {
    uint8_t foreground = 0, background = 0, flags = 0;
    friend bool operator==(const Style&, const Style&) = default;
  };
  enum StyleFlag : uint8_t { bold = 1, underline = 2, blink = 4, reverse = 8 };
  // What a cell is drawn as: the code whose glyph is shown, in a style.
  struct Drawn {
    uint8_t code = 0x20;
    Style style;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };

 private:
  Drawn cellLook(const ScreenImage& screen, uint16_t cell) const;
  void moveTo(int row, int column, std::string& out);
  void setStyle(const Style& style, std::string& out);
  void putGlyph(uint8_t code, std::string& out);
  void followCursor(const ScreenImage& screen, bool cursorOn, int viewRows, int viewColumns);
  void drawSizeNotice(const ScreenImage& screen, int row, std::string& out);

  RenderOptions options_;
  int termRows_ = layout::textRows, termColumns_ = layout::textColumns;
  bool full_ = true;
  int shownRows_ = 0, shownColumns_ = 0;  // the PC screen size last drawn
  int top_ = 0, left_ = 0;                // the PC cell shown top left
  std::vector<Drawn> drawn_;              // per PC cell, as last drawn
  Style style_;
  bool styleKnown_ = false;
  int atRow_ = -1, atColumn_ = -1;  // the terminal's cursor, -1 when unknown
  bool cursorShown_ = false;
  int cursorForm_ = -1;  // DECSCUSR parameter last sent
};

}  // namespace pc
