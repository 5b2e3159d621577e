/*
 * Sends a rectangle of page 0 to the printer, one character per DOS call, once the first or second
 * printer reports ready. The word IBM is cut out of the arguments before the rest is read as an
 * area; without a comma in that rest the whole screen is printed.
 */
#include "loader/print_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "loader/argument_fields.h"
#include "loader/machine.h"
#include "loader/screen_model.h"
#include "platform/text.h"

namespace mirtax {

namespace {

constexpr uint8_t kPrinterReady = 0x90;
constexpr size_t kPrintFieldCharacters = 3;

bool printerReady(uint16_t printer) {
  pc::Regs r;
  r.setAh(0x02);
  r.dx = printer;
  machine().interrupt(0x17, r);
  // The match is exact, so any further status bit makes the printer count as not ready.
  return r.ah() == kPrinterReady;
}

void printCharacter(uint8_t c) {
  pc::Regs r;
  r.setAh(0x05);
  r.setDl(c);
  machine().interrupt(0x21, r);
}

struct PrintArea {
  int top = 1, left = 1, bottom = textRows, right = textColumns;
};

// The four fields of "top,left,bottom,right" with blanks removed. A field that
// is no number keeps its default; values are kept inside the screen.
PrintArea readArea(std::string_view text) {
  pc::Line fields;
  for (char c : text)
    if (c != ' ') fields.append(c);
  // The added comma ends the last field too, so the loop finds one behind every field given.
  fields.append(',');
  std::string_view rest = fields.view();
  PrintArea area;
  for (int* value : {&area.top, &area.left, &area.bottom, &area.right}) {
    size_t comma = rest.find(',');
    if (comma == std::string_view::npos) break;
    int16_t number = 0;
    if (parseNumber(rest.substr(0, std::min(comma, kPrintFieldCharacters)), number))
      *value = number;
    rest.remove_prefix(comma + 1);
  }
  area.top = std::clamp(area.top, 1, textRows);
  area.bottom = std::clamp(area.bottom, 1, textRows);
  area.left = std::clamp(area.left, 1, textColumns);
  area.right = std::clamp(area.right, 1, textColumns);
  return area;
}

bool printable(uint8_t c, bool ibm) {
  return ibm ? c != ' ' : (c >= 0x21 && c <= 0x7E);
}

uint8_t printed(uint8_t c, bool ibm) {
  return ibm || (c >= 0x20 && c <= 0x7F) ? c : ' ';
}

void printRow(const std::array<uint8_t, textColumns>& characters, const PrintArea& area, bool ibm) {
  // Trailing characters that would not show are dropped, but not the one in the left column: a
  // blank row still sends one blank and its line end.
  int last = area.right;
  while (last > area.left && !printable(characters[size_t(last - 1)], ibm)) --last;
  for (int column = area.left; column <= last; ++column)
    printCharacter(printed(characters[size_t(column - 1)], ibm));
  printCharacter('\r');
  printCharacter('\n');
}

}  // namespace

void printScreen(std::string_view arguments) {
  if (!printerReady(0) && !printerReady(1)) return;
  pc::Line text(arguments);
  size_t ibmAt = text.view().find("IBM");
  bool ibm = ibmAt != std::string_view::npos;
  // The fourth character is the separator: "IBM,2,1" leaves "2,1".
  if (ibm) text.erase(ibmAt, 4);
  PrintArea area;
  if (text.view().find(',') != std::string_view::npos) area = readArea(text.view());
  // Without this return, each row would still send an empty line. A top below the bottom needs no
  // check, as the row loop then does not start.
  if (area.left > area.right) return;

  pc::Memory& m = machine().memory();
  pc::FarPtr screen = pageAddress(0);
  std::array<uint8_t, textColumns> characters{};
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int column = 1; column <= textColumns; ++column)
      characters[size_t(column - 1)] = m.byte(
          screen.segment, uint16_t(screen.offset + textRowBytes * (row - 1) + 2 * (column - 1)));
    printRow(characters, area, ibm);
  }
}

}  // namespace mirtax
