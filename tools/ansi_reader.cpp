#include "tools/ansi_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"

namespace sqz {

namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr int kMaxParameters = 16;
constexpr int kMaxValue = 9999;
// The cursor may go this far below the screen; what is drawn there is lost.
constexpr int kLowestRow = 1000;

// SGR colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan,
// white) as PC colours (black, blue, green, cyan, red, magenta, brown, grey).
constexpr std::array<uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  uint8_t foreground = 7, background = 0;
  // Attribute bit 7 stands for both: blinking, or a bright background where
  // the adapter has blinking off.
  bool bold = false, blink = false, brightBackground = false, reverse = false;

  uint8_t attribute() const {
    uint8_t f = reverse ? background : foreground, b = reverse ? foreground : background;
    return uint8_t(f | (bold ? 0x08 : 0) | (b << 4) | (blink || brightBackground ? 0x80 : 0));
  }
};

std::string_view asText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// At least one multi-byte sequence, and every byte above 7Fh in one.
bool looksLikeUtf8(std::span<const uint8_t> art) {
  std::string_view text = asText(art);
  bool multiByte = false;
  while (!text.empty()) {
    std::optional<pc::cp437::Utf8Step> step = pc::cp437::decodeUtf8(text);
    if (!step) return false;
    multiByte = multiByte || step->length > 1;
    text.remove_prefix(step->length);
  }
  return multiByte;
}

class AnsiScreen {
 public:
  void put(uint8_t character) {
    if (Canvas::contains(row_, column_))
      canvas_.at(row_, column_) = makeCell(character, attribute_);
    if (++column_ > kColumns) {
      column_ = 1;
      moveDown(1);
    }
  }
  void carriageReturn() { column_ = 1; }
  void lineFeed() {
    column_ = 1;
    moveDown(1);
  }

  // The sequence ESC [ ... final; `parameters` holds what stood between.
  void control(std::span<const int> p, bool privateMarker, uint8_t final) {
    if (privateMarker) return;
    auto count = [&](size_t i) { return i < p.size() && p[i] > 0 ? p[i] : 1; };
    switch (final) {
      case 'm':
        selectGraphics(p);
        break;
      case 'A':
        row_ = std::max(1, row_ - count(0));
        break;
      case 'B':
        // Stops at line 25, and does not bring back a cursor below it.
        if (row_ < kRows) row_ = std::min(kRows, row_ + count(0));
        break;
      case 'C':
        column_ = std::min(kColumns, column_ + count(0));
        break;
      case 'D':
        column_ = std::max(1, column_ - count(0));
        break;
      case 'H':
      case 'f':
        row_ = std::min(count(0), kRows);
        column_ = std::min(count(1), kColumns);
        break;
      case 's':
        savedRow_ = row_;
        savedColumn_ = column_;
        break;
      case 'u':
        row_ = savedRow_;
        column_ = savedColumn_;
        break;
      case 'J':
        eraseDisplay(p.empty() ? 0 : p[0]);
        break;
      case 'K':
        eraseLine(p.empty() ? 0 : p[0]);
        break;
      default:
        break;
    }
  }

  const Canvas& canvas() const { return canvas_; }

 private:
  void moveDown(int n) { row_ = std::min(kLowestRow, row_ + n); }

  void selectGraphics(std::span<const int> p) {
    setPen(p);
    attribute_ = pen_.attribute();
  }

  void setPen(std::span<const int> p) {
    if (p.empty()) {
      pen_ = {};
      return;
    }
    for (size_t i = 0; i < p.size(); ++i) {
      int v = p[i];
      if (v == 0)
        pen_ = {};
      else if (v == 1)
        pen_.bold = true;
      else if (v == 5 || v == 6)
        pen_.blink = true;
      else if (v == 7)
        pen_.reverse = true;
      else if (v == 22)
        pen_.bold = false;
      else if (v == 25)
        pen_.blink = false;
      else if (v == 27)
        pen_.reverse = false;
      else if (v >= 30 && v <= 37)
        pen_.foreground = kPcColour[size_t(v - 30)];
      else if (v == 39)
        pen_.foreground = 7;
      else if (v >= 40 && v <= 47) {
        pen_.background = kPcColour[size_t(v - 40)];
        pen_.brightBackground = false;
      } else if (v == 49) {
        pen_.background = 0;
        pen_.brightBackground = false;
      } else if (v >= 90 && v <= 97) {
        pen_.foreground = kPcColour[size_t(v - 90)];
        pen_.bold = true;
      } else if (v >= 100 && v <= 107) {
        pen_.background = kPcColour[size_t(v - 100)];
        pen_.brightBackground = true;
      } else if (v == 38 || v == 48) {
        // Extended colours have no PC attribute: skip their arguments.
        if (i + 1 < p.size() && p[i + 1] == 5)
          i += 2;
        else if (i + 1 < p.size() && p[i + 1] == 2)
          i += 4;
      }
    }
  }

  void blank(int row, int first, int last) {
    if (row < 1 || row > kRows) return;
    for (int c = first; c <= last; ++c) canvas_.at(row, c) = makeCell(' ', attribute_);
  }
  void eraseLine(int how) {
    if (how == 0)
      blank(row_, column_, kColumns);
    else if (how == 1)
      blank(row_, 1, column_);
    else if (how == 2)
      blank(row_, 1, kColumns);
  }
  void eraseDisplay(int how) {
    if (how == 0) {
      eraseLine(0);
      for (int r = row_ + 1; r <= kRows; ++r) blank(r, 1, kColumns);
    } else if (how == 1) {
      for (int r = 1; r < row_; ++r) blank(r, 1, kColumns);
      eraseLine(1);
    } else if (how == 2) {
      for (int r = 1; r <= kRows; ++r) blank(r, 1, kColumns);
      row_ = column_ = 1;
    }
  }

  Canvas canvas_;
  Pen pen_;
  uint8_t attribute_ = Pen{}.attribute();  // the pen's, kept with it
  int row_ = 1, column_ = 1;
  int savedRow_ = 1, savedColumn_ = 1;
};

}  // namespace

namespace {

// The art up to its first Ctrl-Z.
std::span<const uint8_t> beforeEndOfFile(std::span<const uint8_t> art) {
  if (art.empty()) return art;
  const void* eof = std::memchr(art.data(), kEndOfFile, art.size());
  return eof ? art.first(size_t(static_cast<const uint8_t*>(eof) - art.data())) : art;
}

}  // namespace

std::span<const uint8_t> withoutSauce(std::span<const uint8_t> file) {
  return beforeEndOfFile(splitSauce(file).art);
}

AnsiSource readAnsiSource(std::span<const uint8_t> file, ArtEncoding encoding) {
  AnsiSource source;
  SauceSplit split = splitSauce(file);
  source.sauce = split.record;
  std::span<const uint8_t> art = beforeEndOfFile(split.art);
  if (encoding == ArtEncoding::Detect)
    source.utf8 = !(source.sauce && !source.sauce->fontName.empty()) && looksLikeUtf8(art);
  else
    source.utf8 = encoding == ArtEncoding::Utf8;
  AnsiScreen screen;
  for (size_t i = 0; i < art.size(); ++i) {
    uint8_t b = art[i];
    if (b >= 0x80 && source.utf8) {
      // A character of UTF-8 art: its code page 437 glyph, never a control
      // of the art (CR, LF, ESC and Ctrl-Z have glyphs of their own).
      std::optional<pc::cp437::Utf8Step> step = pc::cp437::decodeUtf8(asText(art.subspan(i)));
      if (!step) {
        ++source.strayBytes;
        screen.put(b);
        continue;
      }
      bool first = i == 0;
      i += step->length - 1;
      if (first && step->cp == kByteOrderMark) continue;
      std::optional<uint8_t> code = pc::cp437::fromUnicode(step->cp);
      if (!code) ++source.unmappedCharacters;
      screen.put(code.value_or('?'));
    } else if (b == '\r') {
      screen.carriageReturn();
    } else if (b == '\n') {
      screen.lineFeed();
    } else if (b != kEscape) {
      screen.put(b);
    } else if (i + 1 < art.size() && art[i + 1] == '[') {
      // ESC [ parameters, intermediates, final byte. A byte that fits none
      // of them ends the sequence unused and is read again on its own.
      std::array<int, kMaxParameters> parameters{};
      size_t count = 0;
      bool privateMarker = false, digits = false;
      size_t j = i + 2;
      for (; j < art.size(); ++j) {
        uint8_t c = art[j];
        if (c >= '0' && c <= '9') {
          if (count < parameters.size())
            parameters[count] = std::min(kMaxValue, parameters[count] * 10 + (c - '0'));
          digits = true;
        } else if (c == ';') {
          ++count;
          digits = false;
        } else if (c >= 0x3C && c <= 0x3F) {
          privateMarker = true;
        } else if (c < 0x20 || c > 0x7E) {
          break;
        } else if (c >= 0x40) {
          size_t n = std::min(count + (digits || count > 0 ? 1 : 0), parameters.size());
          screen.control(std::span<const int>(parameters.data(), n), privateMarker, c);
          break;
        }
      }
      if (j < art.size() && art[j] >= 0x40 && art[j] <= 0x7E)
        i = j;
      else
        i = j - 1;
    }
    // An ESC that no "[" follows is dropped.
  }
  source.canvas = screen.canvas();
  return source;
}

}  // namespace sqz
