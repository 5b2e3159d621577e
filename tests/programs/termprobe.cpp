// termprobe: a PC program for the terminal front end's tests under tmux.
//   termprobe [bright]
// Draws a known screen straight into screen memory (with "bright", after
// switching blink off through the mode-control port), puts an underline
// cursor at row 5 column 10, then reads keys with int 16h/00h and shows each
// key word in hexadecimal from row 8 on, 16 to a row, until Ctrl-X, when it
// ends with exit code 7. With TERMPROBE_PIDFILE set it writes its process id
// there first, so that a test can signal it.
//
// Rows and columns count from 0. The screen:
//   row 0  "0123456789ABCDEF" in foreground colours 0-15 on black
//   row 1  "bbbbbbbb" white on backgrounds 0-7, "BBBBBBBB" the same with bit 7
//   row 2  glyphs: box corners and lines, faces, shades, accents, controls
//   row 3  "URBIKN" in 01h 70h 0Fh 00h 87h 07h (how a monochrome display differs)
//   row 4  "TERMPROBE READY" in 1Eh
//   row 7  "KEYS:"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/runner.h"
#include "platform/bios.h"
#include "platform/pc.h"

namespace {

using pc::Pc;
using pc::Regs;

constexpr uint8_t kGlyphRow[] = {0xDA, 0xC4, 0xC4, 0xBF, 0x20, 0xB3, 0x01, 0x03, 0xB3,
                                 0x20, 0xC0, 0xC4, 0xC4, 0xD9, 0x20, 0xB0, 0xB1, 0xB2,
                                 0xDB, 0x20, 0x82, 0xE1, 0x0D, 0x1B, 0x7F, 0x00, 'X'};
constexpr uint16_t kCtrlX = 0x2D18;
constexpr int kKeysRow = 8;

void put(Pc& pc, int row, int column, uint8_t ch, uint8_t attribute) {
  pc::FarPtr page = pc.bios().activePageAddress();
  pc.memory().setWord(page.segment, uint16_t(page.offset + row * 160 + column * 2),
                      uint16_t(attribute << 8 | ch));
}

void text(Pc& pc, int row, int column, std::string_view s, uint8_t attribute) {
  for (size_t i = 0; i < s.size(); ++i) put(pc, row, column + int(i), uint8_t(s[i]), attribute);
}

void drawKnownScreen(Pc& pc) {
  const std::string_view hex = "0123456789ABCDEF";
  for (int c = 0; c < 16; ++c) put(pc, 0, c, uint8_t(hex[size_t(c)]), uint8_t(c));
  for (int c = 0; c < 8; ++c) {
    put(pc, 1, c, 'b', uint8_t(c << 4 | 0x0F));
    put(pc, 1, 8 + c, 'B', uint8_t(0x80 | c << 4 | 0x0F));
  }
  for (size_t i = 0; i < sizeof kGlyphRow; ++i) put(pc, 2, int(i), kGlyphRow[i], 0x07);
  const uint8_t mono[] = {0x01, 0x70, 0x0F, 0x00, 0x87, 0x07};
  for (int i = 0; i < 6; ++i) put(pc, 3, i, uint8_t("URBIKN"[i]), mono[i]);
  text(pc, 4, 0, "TERMPROBE READY", 0x1E);
  text(pc, 7, 0, "KEYS:", 0x07);
}

int probe(Pc& pc, bool bright) {
  if (const char* pidFile = std::getenv("TERMPROBE_PIDFILE")) {
    if (std::FILE* f = std::fopen(pidFile, "w")) {
      std::fprintf(f, "%d\n", int(getpid()));
      std::fclose(f);
    }
  }
  if (bright) pc.out(0x3D8, 0x09);
  Regs r;
  r.ax = 0x0200;  // cursor to row 5, column 10
  r.dx = 0x050A;
  pc.interrupt(0x10, r);
  r = {};
  r.ax = 0x0100;  // underline cursor
  r.cx = 0x0607;
  pc.interrupt(0x10, r);
  drawKnownScreen(pc);

  for (int n = 0;; ++n) {
    r = {};
    r.ax = 0x0000;
    pc.interrupt(0x16, r);
    if (r.ax == kCtrlX) return 7;
    char word[6];
    std::snprintf(word, sizeof word, "%04X ", unsigned(r.ax));
    int row = kKeysRow + (n / 16) % 17;
    text(pc, row, (n % 16) * 5, word, 0x07);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool bright = argc > 1 && std::string_view(argv[1]) == "bright";
  return pc::runProgram(argc, argv, "C:\\TERMPROBE.COM",
                        [bright](Pc& pc) { return probe(pc, bright); });
}
