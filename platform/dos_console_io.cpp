// Character input and output: the keyboard through int 16h, the screen
// through the DOS console, the printer through int 17h.
#include "platform/dos_services.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr uint8_t kBackspace = 0x08, kDelete = 0x7F, kEnter = 0x0D, kEscape = 0x1B, kBell = 0x07;

uint8_t takeChar(DosState& s, bool echo) {
  uint8_t c = readKeyboardChar(s);
  if (echo && c != 0) consoleWrite(s, std::string_view(reinterpret_cast<char*>(&c), 1));
  return c;
}

// How a typed character is echoed: control characters as "^X", as DOS does.
std::string echoOf(uint8_t c) {
  if (c < 0x20 && c != '\t') return std::string{'^', char(c + 0x40)};
  return std::string(1, char(c));
}

}  // namespace

void consoleWrite(DosState& s, std::string_view bytes) {
  s.console.write(bytes);
}

namespace {
// Int 16h through its vector, as part of the int 21h call that is already
// under way: the call counts once as machine activity, so a program polling
// with 0Bh or 06h is as quiet as one polling int 16h itself.
void keyboardService(DosState& s, Regs& k) {
  s.pc.callFar(s.pc.vector(0x16), k);
}
}  // namespace

uint8_t readKeyboardChar(DosState& s) {
  if (s.pendingScan) {
    uint8_t scan = *s.pendingScan;
    s.pendingScan.reset();
    return scan;
  }
  Regs k;
  k.ax = 0x0000;
  keyboardService(s, k);
  uint8_t ch = k.al();
  uint8_t scan = k.ah();
  if ((ch == 0x00 || ch == 0xE0) && scan != 0) {
    s.pendingScan = scan;
    return 0;
  }
  return ch;
}

bool keyboardHasChar(DosState& s) {
  if (s.pendingScan) return true;
  Regs k;
  k.ax = 0x0100;
  keyboardService(s, k);
  return !k.zero();
}

std::string readLine(DosState& s, size_t max) {
  std::string line;
  std::vector<size_t> widths;  // echoed columns of each character
  for (;;) {
    uint8_t c = readKeyboardChar(s);
    if (c == 0) {
      readKeyboardChar(s);  // an extended key: its scan code, ignored
      continue;
    }
    if (c == kEnter) {
      consoleWrite(s, "\r");
      return line;
    }
    if (c == kBackspace || c == kDelete) {
      if (line.empty()) continue;
      for (size_t i = 0; i < widths.back(); ++i) consoleWrite(s, "\b \b");
      line.pop_back();
      widths.pop_back();
      continue;
    }
    if (c == kEscape) {
      consoleWrite(s, "\\\r\n");
      line.clear();
      widths.clear();
      continue;
    }
    if (line.size() >= max) {
      consoleWrite(s, std::string(1, char(kBell)));
      continue;
    }
    std::string echo = echoOf(c);
    consoleWrite(s, echo);
    line.push_back(char(c));
    widths.push_back(echo.size());
  }
}

void printByte(DosState& s, uint8_t byte) {
  Regs p;
  p.ax = byte;  // AH = 00h: print the character in AL
  p.dx = 0;
  s.pc.interrupt(0x17, p);
}

namespace dosfn {

void readCharEcho(DosState& s, Regs& r) {
  r.setAl(takeChar(s, true));
}

void writeChar(DosState& s, Regs& r) {
  char c = char(r.dl());
  consoleWrite(s, std::string_view(&c, 1));
  r.setAl(uint8_t(c));
}

void printChar(DosState& s, Regs& r) {
  printByte(s, r.dl());
}

void directConsole(DosState& s, Regs& r) {
  if (r.dl() != 0xFF) {
    writeChar(s, r);
    return;
  }
  bool ready = keyboardHasChar(s);
  r.setZero(!ready);
  r.setAl(ready ? readKeyboardChar(s) : 0);
}

void readCharRaw(DosState& s, Regs& r) {
  r.setAl(takeChar(s, false));
}

// Ctrl-C is not checked for, so this reads as 07h does.
void readCharNoEcho(DosState& s, Regs& r) {
  readCharRaw(s, r);
}

void writeString(DosState& s, Regs& r) {
  std::string text;
  for (uint32_t i = 0; i < 0x10000; ++i) {
    char c = char(s.memory.byte(r.ds, uint16_t(r.dx + i)));
    if (c == '$') break;
    text.push_back(c);
  }
  consoleWrite(s, text);
  r.setAl('$');
}

void bufferedInput(DosState& s, Regs& r) {
  uint8_t capacity = s.memory.byte(r.ds, r.dx);
  if (capacity == 0) return;
  std::string line = readLine(s, capacity - 1u);
  s.memory.setByte(r.ds, uint16_t(r.dx + 1), uint8_t(line.size()));
  s.memory.write(r.ds, uint16_t(r.dx + 2), line.data(), line.size());
  s.memory.setByte(r.ds, uint16_t(r.dx + 2 + line.size()), kEnter);
}

void inputStatus(DosState& s, Regs& r) {
  r.setAl(keyboardHasChar(s) ? 0xFF : 0x00);
}

void flushAndRead(DosState& s, Regs& r) {
  s.pendingScan.reset();
  while (keyboardHasChar(s)) readKeyboardChar(s);
  s.pendingScan.reset();
  uint8_t function = r.al();
  switch (function) {
    case 0x01:
      readCharEcho(s, r);
      break;
    case 0x06:
      directConsole(s, r);
      break;
    case 0x07:
      readCharRaw(s, r);
      break;
    case 0x08:
      readCharNoEcho(s, r);
      break;
    case 0x0A:
      bufferedInput(s, r);
      break;
    default:
      r.setAl(0);
      break;
  }
}

}  // namespace dosfn

}  // namespace pc
