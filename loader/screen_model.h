// The loader's view of the video adapter: which adapter it is, where pages
// 0-3 lie, what each page slot remembers of the image drawn there, the
// switches that shape every screen write, the retrace-safe copies, cursor
// hiding and the defaults of installation and reset.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/layout.h"
#include "platform/registers.h"

namespace mirtax {

// The four-character adapter names.
constexpr std::string_view kEga = "EGA ";
constexpr std::string_view kMono = "MONO";
constexpr std::string_view kCga = "CGA ";

// "EGA " when the enhanced adapter's ROM says "IBM", else "MONO" in mode 7
// and "CGA " in any other mode. Asked afresh at every call.
std::string_view adapterKind();
// True in any BIOS video mode other than 7.
bool colourMode();
// The "VIDEO CARD" query: the adapter kind as a string in the result area,
// its first character in byte 0.
void videoCardQuery();

// The loader works on the PC's text screen.
using pc::layout::textCells;
using pc::layout::textColumns;
using pc::layout::textPageBytes;
using pc::layout::textPageStride;
using pc::layout::textRowBytes;
using pc::layout::textRows;

constexpr int kPageSlots = 4;
// Paragraphs kept behind the program block in mode 7 for pages 1-3, a page's
// room in video memory each.
constexpr uint16_t kMonoPageReserve = 3 * textPageStride / 16;

// Builds the table of pages 1-3 once, at installation: video memory pages
// 1-3 in colour modes, or three 4096-byte buffers from `bufferSegment` (the
// first paragraph after the loader's block) in mode 7.
void buildPageTable(uint16_t bufferSegment);
// The start of a page; page 0 is the visible screen, asked afresh.
pc::FarPtr pageAddress(int page);

struct PageSettings {
  uint16_t colour = 0;
  uint8_t modeControl = 0x29;
  uint8_t top = 2, left = 1;
  uint8_t bottom = textRows, right = textColumns;
};
PageSettings& pageSettings(int page);

struct ScreenSwitches {
  uint8_t shift = 0;  // 1: status line at the bottom, images one line up
  bool retraceWait = false;
  bool blanking = false;
  uint8_t modeControl = 0x29;
  uint16_t savedCursorShape = 0;
  bool firstCommand = true;
};
ScreenSwitches& switches();

// The wait-for-retrace command: on only takes effect on a "CGA " adapter.
void setRetraceWait(bool on);

// Block copies between ordinary memory and screen memory, one word per
// retrace when the retrace wait is on (an odd last byte is not moved then).
void writeToScreen(const uint8_t* source, pc::FarPtr destination, size_t bytes);
void readFromScreen(pc::FarPtr source, uint8_t* destination, size_t bytes);
// The attribute halves of `count` cells of one row (from 1) of the visible
// screen; a column below 1 becomes 1 at the cost of one cell, and a count
// reaching past column 80 loses one more.
void writeAttributes(int count, int row, int column, uint8_t attribute);
void fillWords(pc::FarPtr destination, size_t count, uint16_t value);
// Overlap-safe.
void moveWords(pc::FarPtr source, pc::FarPtr destination, size_t count);

void switchVideoOff();
void switchVideoOn();
// Writes the current mode-control value to the adapter as it stands.
void writeModeControl();

void hideCursor();
void showCursor();

// Shift 0, retrace wait as the adapter suggests, blanking off, mode-control
// 29h and every page slot back to its defaults.
void resetScreenDefaults();
// Before the first command: line 1 of pages 1-3 becomes blanks (0720h).
void prepareFirstCommand();

}  // namespace mirtax
