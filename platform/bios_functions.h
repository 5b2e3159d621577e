// The BIOS functions by name: the value in AH for int 10h (video), int 16h
// (keyboard) and int 17h (printer). The keyboard's E0h and E1h are this PC's
// own additions (a BIOS vendor's extra functions, outside the numbers the PC
// BIOS uses): a read and a poll for programs that run unattended, which learn
// that no key will ever come (a key script is used up) instead of the machine
// ending the run.
#pragma once
#include <cstdint>

namespace pc::biosfn {

namespace video {
inline constexpr uint8_t setMode = 0x00;            // AL = mode
inline constexpr uint8_t setCursorShape = 0x01;     // CH = start line, CL = end line
inline constexpr uint8_t setCursorPosition = 0x02;  // BH = page, DH = row, DL = column
inline constexpr uint8_t readCursor = 0x03;         // BH = page -> DH, DL, CX = shape
inline constexpr uint8_t selectPage = 0x05;         // AL = page
inline constexpr uint8_t scrollUp = 0x06;           // AL lines, BH blank attribute, CX-DX window
inline constexpr uint8_t scrollDown = 0x07;
inline constexpr uint8_t readCell = 0x08;         // BH = page -> AL character, AH attribute
inline constexpr uint8_t writeCells = 0x09;       // AL, BL attribute, CX times
inline constexpr uint8_t writeCharacters = 0x0A;  // AL, CX times, attributes kept
inline constexpr uint8_t setPalette = 0x0B;       // BH = 0 background, 1 palette; BL
inline constexpr uint8_t teletype = 0x0E;         // AL = character
inline constexpr uint8_t readVideoState = 0x0F;   // -> AL mode, AH columns, BH page
}  // namespace video

namespace keyboard {
inline constexpr uint8_t readKey = 0x00;         // waits -> AX = key word
inline constexpr uint8_t peekKey = 0x01;         // -> ZF clear and AX = key word, ZF set: none
inline constexpr uint8_t readShiftFlags = 0x02;  // -> AL
inline constexpr uint8_t storeKey = 0x05;        // CX = key word -> AL = 0, 1 when full
inline constexpr uint8_t readEnhancedKey = 0x10;
inline constexpr uint8_t peekEnhancedKey = 0x11;
inline constexpr uint8_t readEnhancedShiftFlags = 0x12;  // -> AH extended, AL flags
// As readKey, but when no key will ever come the call returns at once with
// ZF set (and AX unchanged); ZF clear: AX = the key word read.
inline constexpr uint8_t readKeyUnattended = 0xE0;
// As peekKey, but when no key will ever come the call finds none (ZF set).
inline constexpr uint8_t peekKeyUnattended = 0xE1;
}  // namespace keyboard

namespace printer {
inline constexpr uint8_t printCharacter = 0x00;  // AL, DX = printer -> AH = status
inline constexpr uint8_t initialise = 0x01;      // DX = printer -> AH = status
inline constexpr uint8_t readStatus = 0x02;      // DX = printer -> AH = status
}  // namespace printer

}  // namespace pc::biosfn
