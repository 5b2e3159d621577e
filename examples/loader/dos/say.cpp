// SAY.COM: sends its command line to the screen loader, the way a DOS
// program does, so that the loader's commands can be tried at the DOS prompt:
//   SAY LIST VERSION
//   SAY SET LIBRARY TO SCREENS.LIB
//   SAY MENU
// The command goes out through the video service as FFh FFh, the text and
// "/"; afterwards SAY shows what the loader left in its result area
// (0040h:00F0h, 16 bytes) when there is anything.
#include <cstdint>

namespace {

// The video service; a resident program in front of the BIOS may change BP,
// SI and DI, so nothing is kept in them across the call.
void videoCall(uint16_t ax, uint16_t bx) {
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(ax), "+b"(bx)
               :
               : "memory", "cc", "ecx", "edx", "esi", "edi");
}

void teletype(uint8_t c) {
  videoCall(uint16_t(0x0E00 | c), 0x0007);
}

void say(const char* text) {
  while (*text) teletype(uint8_t(*text++));
}

// A byte of the BIOS data area at 0040h:offset, read through FS so that the
// compiler's own use of DS and ES is left alone.
uint8_t biosDataByte(uint16_t offset) {
  uint8_t value;
  asm volatile(
      "movw $0x40, %%ax\n\t"
      "movw %%ax, %%fs\n\t"
      "movb %%fs:(%%bx), %%al"
      : "=a"(value)
      : "b"(offset)
      : "memory");
  return value;
}

}  // namespace

extern "C" int dosMain() {
  // In a .COM program DS is the program segment prefix: the command tail's
  // length is at 80h, its text from 81h.
  const auto* tail = reinterpret_cast<const volatile uint8_t*>(0x80);
  unsigned length = tail[0];
  unsigned first = 1;
  while (first <= length && (tail[first] == ' ' || tail[first] == '\t')) ++first;
  if (first > length) {
    say("Usage: SAY COMMAND   (for instance SAY LIST VERSION)\r\n");
    return 1;
  }
  teletype(0xFF);
  teletype(0xFF);
  for (unsigned i = first; i <= length; ++i) teletype(tail[i]);
  teletype('/');
  // What the loader wrote stands at the cursor: the prompt comes below it.
  say("\r\n");

  constexpr uint16_t resultArea = 0xF0;
  bool any = false;
  for (uint16_t i = 0; i < 16; ++i) any = any || biosDataByte(uint16_t(resultArea + i)) != 0;
  if (!any) return 0;
  say("Result area:");
  for (uint16_t i = 0; i < 16; ++i) {
    const uint8_t b = biosDataByte(uint16_t(resultArea + i));
    teletype(' ');
    teletype(uint8_t("0123456789ABCDEF"[b >> 4]));
    teletype(uint8_t("0123456789ABCDEF"[b & 15]));
  }
  say("\r\n");
  return 0;
}
