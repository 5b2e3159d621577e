#include "tools/ansi_writer.h"

#include <array>

#include "platform/cp437.h"
#include "tools/sauce_record.h"

namespace sqz {

namespace {

// PC colours 0-7 as SGR colour numbers.
constexpr std::array<char, 8> kSgrColour = {'0', '4', '2', '6', '1', '5', '3', '7'};

bool unwritable(uint8_t character) {
  return character == '\r' || character == '\n' || character == 0x1A || character == 0x1B;
}

std::string ansiAttribute(uint8_t attribute) {
  std::string s = "\x1b[0;";
  if (attribute & 0x08) s += "1;";
  if (attribute & 0x80) s += "5;";
  s += '3';
  s += kSgrColour[attribute & 7];
  s += ";4";
  s += kSgrColour[(attribute >> 4) & 7];
  s += 'm';
  return s;
}

std::string terminalAttribute(uint8_t attribute, bool brightBackgrounds) {
  std::string s = "\x1b[0;";
  s += (attribute & 0x08) ? "9" : "3";
  s += kSgrColour[attribute & 7];
  bool bright = brightBackgrounds && (attribute & 0x80);
  s += bright ? ";10" : ";4";
  s += kSgrColour[(attribute >> 4) & 7];
  if (!brightBackgrounds && (attribute & 0x80)) s += ";5";
  s += 'm';
  return s;
}

}  // namespace

AnsiArt writeAnsi(const Canvas& canvas, bool brightBackgrounds) {
  AnsiArt art;
  art.bytes = "\x1b[0m";
  uint8_t pen = attributeOf(kBlankCell);
  // Lines from the last one holding more than default blanks are left out.
  auto lastColumn = [&](int row) {
    int last = 0;
    for (int c = 1; c <= kColumns; ++c)
      if (canvas.at(row, c) != kBlankCell) last = c;
    return last;
  };
  int lastRow = 0;
  for (int r = 1; r <= kRows; ++r)
    if (lastColumn(r) > 0) lastRow = r;
  for (int r = 1; r <= lastRow; ++r) {
    int last = lastColumn(r);
    for (int c = 1; c <= last; ++c) {
      uint16_t cell = canvas.at(r, c);
      uint8_t character = characterOf(cell);
      if (attributeOf(cell) != pen) {
        pen = attributeOf(cell);
        art.bytes += ansiAttribute(pen);
      }
      if (unwritable(character)) {
        character = ' ';
        ++art.replacedCells;
      }
      art.bytes += char(character);
    }
    // A full line has already wrapped to the next one.
    if (last < kColumns && r < lastRow) art.bytes += "\r\n";
  }
  art.bytes += "\x1b[0m";
  size_t artBytes = art.bytes.size();
  art.bytes += '\x1a';
  // The record also keeps art whose last 128 bytes happen to read "SAUCE00"
  // from losing them, and its font says the bytes are code page 437.
  art.bytes += makeSauceRecord(artBytes, brightBackgrounds);
  return art;
}

std::string renderForTerminal(const Canvas& canvas, bool brightBackgrounds) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    int pen = -1;
    for (int c = 1; c <= kColumns; ++c) {
      uint16_t cell = canvas.at(r, c);
      if (attributeOf(cell) != pen) {
        pen = attributeOf(cell);
        out += terminalAttribute(uint8_t(pen), brightBackgrounds);
      }
      pc::cp437::appendUtf8(out, pc::cp437::toUnicode(characterOf(cell)));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace sqz
