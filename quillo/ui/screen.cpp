#include "quillo/ui/screen.h"

#include <algorithm>

#include "platform/layout.h"
#include "platform/registers.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"

namespace quillo {

namespace {

constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
// A port that never leaves retrace must not hang the program.
constexpr int kMaxRetraceReads = 1000;

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

}  // namespace

uint16_t VideoSegment() {
  return Machine().memory().byte(pc::layout::biosData, pc::layout::bda::videoMode) == 7
             ? pc::layout::monoText
             : pc::layout::colourText;
}

void WaitWhileRetrace() {
  if (VideoSegment() == pc::layout::monoText || IsMonoEquipment()) return;
  for (int i = 0; i < kMaxRetraceReads && (Machine().in(kStatusPort)&kVerticalRetrace); ++i) {
  }
}

void PutText(uint8_t attribute, int column, int row, std::string_view text) {
  if (row < 1 || row > kScreenRows || column > kScreenColumns) return;
  int first = std::max(column, 1);
  int last = std::min(column + int(text.size()) - 1, kScreenColumns);
  auto cellOf = [&](int c) {
    return uint16_t((attribute << 8) | static_cast<uint8_t>(text[size_t(c - column)]));
  };
  pc::Memory& memory = Machine().memory();
  uint16_t segment = VideoSegment();
  // Cells that already show the text are left alone, and a text that changes
  // nothing needs no wait: a status line redrawn at every keyboard poll
  // leaves the machine as quiet as it was.
  while (first <= last && memory.word(segment, CellOffset(first, row)) == cellOf(first)) ++first;
  if (first > last) return;
  WaitWhileRetrace();
  for (int c = first; c <= last; ++c) memory.setWord(segment, CellOffset(c, row), cellOf(c));
}

uint16_t ReadCell(int column, int row) {
  if (!OnScreen(column, row)) return 0;
  return Machine().memory().word(VideoSegment(), CellOffset(column, row));
}

void StatusBar(std::string_view text) {
  PutText(Dialogs().statusColour, 1, kScreenRows, PadRight(text, kScreenColumns));
}

String ReadScreenRow(int row) {
  String out;
  if (row < 1 || row > kScreenRows) return out;
  for (int c = 1; c <= kScreenColumns; ++c) out.append(char(ReadCell(c, row) & 0xFF));
  return out;
}

void HideCursor() {
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = uint16_t(kScreenRows << 8);  // row 25 from 0 is the 26th
  Machine().interrupt(0x10, r);
}

void Beep() {
  Machine().tone(80, 5);
}

}  // namespace quillo
