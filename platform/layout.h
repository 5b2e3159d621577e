// Where things lie in the PC's memory map.
#pragma once
#include <cstdint>

namespace pc::layout {

constexpr uint16_t vectorTable = 0x0000;  // 256 far pointers
constexpr uint16_t biosData = 0x0040;     // BIOS data area segment
constexpr uint16_t firstBlock = 0x0100;   // first DOS memory control block
constexpr uint16_t memoryTop = 0xA000;    // end of conventional memory (640 KiB)
constexpr uint16_t egaRom = 0xC000;       // "IBM" at offset 001Eh on an EGA
constexpr uint16_t biosRom = 0xF000;      // BIOS and DOS handler entry points
constexpr uint16_t handlerArea = 0xF800;  // entry points given out to program handlers
constexpr uint16_t colourText = 0xB800;
constexpr uint16_t monoText = 0xB000;

// The text screen the programs work in: 80 columns by 25 rows of cells, each a
// character byte followed by its attribute byte.
constexpr int textColumns = 80;
constexpr int textRows = 25;
constexpr int textCells = textColumns * textRows;
constexpr uint16_t textRowBytes = 2 * textColumns;
constexpr uint16_t textPageBytes = 2 * textCells;  // 4000: what a page's cells take
constexpr uint16_t textPageStride = 0x1000;        // 4096: the room of a page in video memory

// Offsets in the BIOS data area (segment 0040h).
namespace bda {
constexpr uint16_t equipment = 0x10;
constexpr uint16_t shiftFlags = 0x17;
constexpr uint16_t keyHead = 0x1A;
constexpr uint16_t keyTail = 0x1C;
constexpr uint16_t keyRing = 0x1E;  // 16 words, 1Eh-3Dh
constexpr uint16_t videoMode = 0x49;
constexpr uint16_t columns = 0x4A;
constexpr uint16_t pageSize = 0x4C;
constexpr uint16_t pageStart = 0x4E;
constexpr uint16_t cursorPos = 0x50;    // 8 words, column in the low byte, row in the high
constexpr uint16_t cursorShape = 0x60;  // end line in the low byte, start line in the high
constexpr uint16_t activePage = 0x62;
constexpr uint16_t crtcPort = 0x63;
constexpr uint16_t modeControl = 0x65;
constexpr uint16_t palette = 0x66;
constexpr uint16_t ticks = 0x6C;  // timer ticks since midnight, 18.2 a second
constexpr uint16_t rows = 0x84;   // rows minus one (EGA)
constexpr uint16_t charHeight = 0x85;
constexpr uint16_t keyBufferStart = 0x80;
constexpr uint16_t keyBufferEnd = 0x82;
constexpr uint16_t ica = 0xF0;  // 16 bytes, F0h-FFh
}  // namespace bda

}  // namespace pc::layout
