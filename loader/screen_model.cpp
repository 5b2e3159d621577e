/*
 * Puts the text screen behind a small set of copies, fills and switch settings that work through
 * the machine's memory, ports and video interrupt. Page addresses come from a table that
 * buildPageTable must fill before pages 1-3 are used, while page 0 is worked out from the current
 * video mode at each call. Copies, fills and moves step through memory with one address helper.
 * The shared switches decide whether copies wait for retrace and which mode-control value is sent
 * to the adapter.
 */
#include "loader/screen_model.h"

#include <algorithm>

#include "loader/machine.h"
#include "loader/result_area.h"
#include "platform/layout.h"

namespace mirtax {

namespace {

constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint8_t kDisplayDisabled = 0x01;
constexpr uint16_t kColourModePort = 0x3D8;
constexpr uint16_t kMonoModePort = 0x3B8;
// Differs from 29h only in bit 3, the adapter's video-enable bit.
constexpr uint8_t kVideoOff = 0x21;
constexpr uint16_t kHiddenCursor = 0x2020;
// A real adapter always ends a retrace; this only keeps a broken one from
// hanging the machine.
constexpr int kPollLimit = 100000;

// Slot 0 is never filled, since pageAddress answers for page 0 itself.
std::array<pc::FarPtr, kPageSlots> pages{};
std::array<PageSettings, kPageSlots> slotSettings{};
ScreenSwitches screenSwitches{};

uint8_t status() {
  return machine().in(kStatusPort);
}

// Waits for the start of a fresh horizontal retrace, unless a vertical one is
// under way.
void waitForRetrace() {
  // During a vertical retrace the display is already dark, so the write can go ahead at once.
  if (status() & kVerticalRetrace) return;
  // First lets a retrace already in progress run out, then waits for the next to begin, so that
  // the caller gets a whole interval and not the tail of one.
  for (int i = 0; i < kPollLimit && (status() & kDisplayDisabled); ++i) {
  }
  for (int i = 0; i < kPollLimit && !(status() & kDisplayDisabled); ++i) {
  }
}

uint8_t videoMode() {
  pc::Regs r;
  r.setAh(0x0F);
  machine().interrupt(0x10, r);
  return r.al();
}

// Works on the 20-bit linear address and returns an offset of 0-15, so a word written there cannot
// wrap at the end of a segment. B800:0FA0 plus 2 is linear B8FA2h and comes back as B8FA:0002.
pc::FarPtr advance(pc::FarPtr p, size_t bytes) {
  uint32_t linear = (p.linear() + uint32_t(bytes)) & 0xFFFFF;
  return {uint16_t(linear >> 4), uint16_t(linear & 0x0F)};
}

uint16_t modePort() {
  return colourMode() ? kColourModePort : kMonoModePort;
}

}  // namespace

std::string_view adapterKind() {
  pc::Memory& m = machine().memory();
  if (m.byte(pc::layout::egaRom, 0x1E) == 'I' && m.byte(pc::layout::egaRom, 0x1F) == 'B' &&
      m.byte(pc::layout::egaRom, 0x20) == 'M')
    return kEga;
  return videoMode() == 7 ? kMono : kCga;
}

bool colourMode() {
  return videoMode() != 7;
}

void videoCardQuery() {
  std::string_view kind = adapterKind();
  clearResultArea();
  setResultString(kind);
  setResultByte(0, uint8_t(kind[0]));
}

void buildPageTable(uint16_t bufferSegment) {
  bool colour = colourMode();
  for (int p = 1; p < kPageSlots; ++p) {
    uint16_t step = uint16_t((p - 1) * textPageStride);
    // Colour pages start one stride in, because page 0 is the visible one; the mode 7 buffers hold
    // no page 0, so page 1 starts at their offset 0.
    pages[size_t(p)] = colour ? pc::FarPtr{pc::layout::colourText, uint16_t(p * textPageStride)}
                              : pc::FarPtr{bufferSegment, step};
  }
}

pc::FarPtr pageAddress(int page) {
  // Any number outside 1-3 also means the visible screen.
  if (page <= 0 || page >= kPageSlots)
    return {colourMode() ? pc::layout::colourText : pc::layout::monoText, 0};
  return pages[size_t(page)];
}

PageSettings& pageSettings(int page) {
  // Numbers out of range share the nearest slot: -1 uses slot 0 and 7 uses slot 3.
  return slotSettings[size_t(std::clamp(page, 0, kPageSlots - 1))];
}

ScreenSwitches& switches() {
  return screenSwitches;
}

void setRetraceWait(bool on) {
  if (!on)
    screenSwitches.retraceWait = false;
  else if (adapterKind() == kCga)
    screenSwitches.retraceWait = true;
}

void writeToScreen(const uint8_t* source, pc::FarPtr destination, size_t bytes) {
  pc::Memory& m = machine().memory();
  if (!screenSwitches.retraceWait) {
    for (size_t i = 0; i < bytes; ++i) {
      pc::FarPtr at = advance(destination, i);
      m.setByte(at.segment, at.offset, source[i]);
    }
    return;
  }
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    // The character is the low byte and its attribute the high one, so 41h, 1Fh goes out as 1F41h
    // in a single write.
    uint16_t word = uint16_t(source[i] | (source[i + 1] << 8));
    waitForRetrace();
    pc::FarPtr at = advance(destination, i);
    m.setWord(at.segment, at.offset, word);
  }
}

void readFromScreen(pc::FarPtr source, uint8_t* destination, size_t bytes) {
  pc::Memory& m = machine().memory();
  auto byteAt = [&](size_t i) {
    pc::FarPtr at = advance(source, i);
    return m.byte(at.segment, at.offset);
  };
  if (!screenSwitches.retraceWait) {
    for (size_t i = 0; i < bytes; ++i) destination[i] = byteAt(i);
    return;
  }
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    waitForRetrace();
    destination[i] = byteAt(i);
    destination[i + 1] = byteAt(i + 1);
  }
}

void writeAttributes(int count, int row, int column, uint8_t attribute) {
  if (column < 1) {
    column = 1;
    --count;
  }
  if (column + count - 1 > textColumns) --count;
  pc::FarPtr base = pageAddress(0);
  pc::Memory& m = machine().memory();
  for (int i = 0; i < count; ++i) {
    if (screenSwitches.retraceWait) waitForRetrace();
    // The final 1 skips the character byte: row 2, column 3 gives 160 + 4 + 1 = 165.
    pc::FarPtr at = advance(base, size_t(textRowBytes * (row - 1) + 2 * (column - 1 + i) + 1));
    m.setByte(at.segment, at.offset, attribute);
  }
}

void fillWords(pc::FarPtr destination, size_t count, uint16_t value) {
  pc::Memory& m = machine().memory();
  for (size_t i = 0; i < count; ++i) {
    pc::FarPtr at = advance(destination, 2 * i);
    m.setWord(at.segment, at.offset, value);
  }
}

void moveWords(pc::FarPtr source, pc::FarPtr destination, size_t count) {
  pc::Memory& m = machine().memory();
  auto one = [&](size_t i) {
    pc::FarPtr from = advance(source, 2 * i), to = advance(destination, 2 * i);
    m.setWord(to.segment, to.offset, m.word(from.segment, from.offset));
  };
  // When the destination lies higher, copying runs from the last word down, so that overlapped
  // source words are read before they are overwritten.
  if (destination.linear() <= source.linear()) {
    for (size_t i = 0; i < count; ++i) one(i);
  } else {
    for (size_t i = count; i-- > 0;) one(i);
  }
}

void switchVideoOff() {
  // The stored mode-control value is left alone, so switchVideoOn can bring it back.
  machine().out(modePort(), kVideoOff);
}

void switchVideoOn() {
  // Only 09h and 29h are kept; any other stored value is replaced by 29h.
  if (screenSwitches.modeControl != 0x09 && screenSwitches.modeControl != 0x29)
    screenSwitches.modeControl = 0x29;
  writeModeControl();
}

void writeModeControl() {
  machine().out(modePort(), screenSwitches.modeControl);
}

void hideCursor() {
  if (screenSwitches.savedCursorShape != kHiddenCursor)
    screenSwitches.savedCursorShape =
        machine().memory().word(pc::layout::biosData, pc::layout::bda::cursorShape);
  pc::Regs r;
  r.setAh(0x01);
  r.cx = kHiddenCursor;
  machine().interrupt(0x10, r);
}

void showCursor() {
  uint16_t shape = screenSwitches.savedCursorShape;
  if (adapterKind() == kMono && shape == 0x0607) shape = 0x0B0C;
  pc::Regs r;
  r.setAh(0x01);
  r.cx = shape;
  machine().interrupt(0x10, r);
}

void resetScreenDefaults() {
  // The saved cursor shape and the first-command flag are not touched here.
  screenSwitches.shift = 0;
  screenSwitches.retraceWait = adapterKind() == kCga;
  screenSwitches.blanking = false;
  screenSwitches.modeControl = 0x29;
  slotSettings.fill(PageSettings{});
}

void prepareFirstCommand() {
  if (!screenSwitches.firstCommand) return;
  for (int p = 1; p < kPageSlots; ++p) fillWords(pageAddress(p), textColumns, 0x0720);
  screenSwitches.firstCommand = false;
}

}  // namespace mirtax
