#include "loader/page_display.h"

#include <array>
#include <cstdint>

#include "loader/console.h"
#include "loader/machine.h"
#include "loader/screen_image.h"
#include "loader/screen_model.h"

namespace mirtax {

namespace {

// The PCs the scroll-in was made for took about a third of a second for its 25
// BIOS scrolls and line copies, and each step was seen; each step waits its
// share of that.
constexpr uint32_t kScrollStepMs = 13;

bool offscreenPage(int page) {
  return page >= 1 && page <= 3;
}

pc::FarPtr lineOf(int page, int line) {
  pc::FarPtr start = pageAddress(page);
  return {start.segment, uint16_t(start.offset + textRowBytes * (line - 1))};
}

// One whole-screen line insert (07h) or delete (06h) at line 1, the new line
// blank in the console's attribute.
void shiftScreen(bool up) {
  pc::Regs r;
  r.setAh(up ? 0x06 : 0x07);
  r.setAl(1);
  r.setBh(consoleAttribute());
  r.cx = 0;
  r.setDh(textRows - 1);
  r.setDl(textColumns - 1);
  machine().interrupt(0x10, r);
}

// One page line onto one line of the visible screen, through the image buffer.
void copyLine(int page, int pageLine, int screenLine) {
  uint8_t* scratch = imageBuffer().data();
  readFromScreen(lineOf(page, pageLine), scratch, textRowBytes);
  writeToScreen(scratch, lineOf(0, screenLine), textRowBytes);
}

void scrollIn(int page, bool fromBelow) {
  moveCursor(1, 1);
  if (fromBelow) {
    for (int line = 1; line <= textRows; ++line) {
      shiftScreen(true);
      copyLine(page, line, textRows);
      machine().delay(kScrollStepMs);
    }
    return;
  }
  for (int line = textRows; line >= 2; --line) {
    shiftScreen(false);
    copyLine(page, line, 1);
    machine().delay(kScrollStepMs);
  }
  shiftScreen(false);
  machine().delay(kScrollStepMs);
}

void setBorder(uint16_t colour) {
  pc::Regs r;
  r.setAh(0x0B);
  r.bx = colour;
  machine().interrupt(0x10, r);
}

}  // namespace

void displayPage(int page, char effect) {
  if (!offscreenPage(page)) return;
  if (switches().blanking) switchVideoOff();
  if (effect == 'U' || effect == 'D') {
    scrollIn(page, effect == 'U');
  } else {
    uint8_t* scratch = imageBuffer().data();
    readFromScreen(pageAddress(page), scratch, textPageBytes);
    writeToScreen(scratch, pageAddress(0), textPageBytes);
  }
  const PageSettings& settings = pageSettings(page);
  switches().modeControl = settings.modeControl;
  setBorder(settings.colour);
  moveCursor(1, 1);
  switchVideoOn();
}

void copyScreenToPage(int page) {
  if (!offscreenPage(page)) return;
  pc::Memory& m = machine().memory();
  std::array<uint8_t, textRowBytes> line{};
  for (int row = 1; row <= textRows; ++row) {
    readFromScreen(lineOf(0, row), line.data(), line.size());
    pc::FarPtr to = lineOf(page, row);
    for (uint16_t i = 0; i < textRowBytes; ++i)
      m.setByte(to.segment, uint16_t(to.offset + i), line[i]);
  }
  pageSettings(page) = pageSettings(0);
}

}  // namespace mirtax
