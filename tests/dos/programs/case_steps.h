// The steps of a loader test case, as the DOS test programs run them in
// DOSBox and the host side of the same tests runs them on the PC in-process:
// one source, so both builds are driven and read back byte for byte alike.
//
// A case file holds one step a line, a word and its argument:
//   cmd TEXT      FFh FFh TEXT "/" through int 10h teletype output
//   lpt TEXT      the same through int 17h, printer 0 (the printer variant)
//   type TEXT     TEXT through teletype output
//   cursor R C    int 10h function 02h, row and column from 0, decimal
//   keys W...     the BIOS keyboard buffer holds these key words (hexadecimal,
//                 scan code high, character low) from 0040h:001Eh on
//   ica           clears the result area at 0040h:00F0h
//   show NAME     writes a shot: result area, keyboard buffer, cursor, mode,
//                 the whole visible screen
//   free NAME     writes the largest free block DOS reports (function 48h,
//                 BX = FFFFh) after the program's own block is cut to 64 KiB
//   hook, unhook  puts a handler of the program's own in front of int 10h,
//                 one that passes every call on, as a resident program
//                 started after the loader would; takes it out again
//   from FILE [W] reads FILE into the program's memory and sends the command
//                 "FROM $SEGMENT,$OFFSET" for it, then a blank and W ("WITH 2")
// and the result file gets, a line each:
//   show NAME     ica HEX32 / keys HEAD TAIL [WORD...] / cursor R C / mode M /
//                 screen HEX8000 (characters and attributes, row by row)
//   free NAME PARAGRAPHS
//   lines COUNT ok | lines COUNT row R   (the 2,000-line program)
//   timing CALLS TICKS                   (the timing program)
//   end                                  (the program got to its end)
// All numbers in the result are hexadecimal.
//
// A Machine offers:
//   uint8_t peek(uint16_t segment, uint16_t offset);
//   void poke(uint16_t segment, uint16_t offset, uint8_t value);
//   void video(uint16_t ax, uint16_t bx, uint16_t dx);   int 10h
//   void printer(uint16_t ax, uint16_t dx);              int 17h
//   uint16_t largestFreeBlock();
//   void hookVideo(bool on);                             hook, unhook
//   bool loadFile(const char* name, unsigned size, uint16_t& segment,
//                 uint16_t& offset);                     into 4,096 bytes of its own
//   void write(const char* text, unsigned size);         to the result
// Written for the freestanding 16-bit build: no library, no allocation.
#pragma once
#include <stdint.h>

namespace dostest {

constexpr uint16_t kBiosData = 0x40;
constexpr uint16_t kResultArea = 0xF0, kResultBytes = 16;
constexpr uint16_t kKeyHead = 0x1A, kKeyTail = 0x1C, kKeyBuffer = 0x1E, kKeyBufferEnd = 0x3E;
constexpr uint16_t kVideoMode = 0x49, kTimer = 0x6C;
constexpr unsigned kScreenBytes = 4000;

template <class Machine>
void writeText(Machine& m, const char* text) {
  unsigned n = 0;
  while (text[n]) ++n;
  m.write(text, n);
}

template <class Machine>
void writeHex(Machine& m, uint32_t value, int digits) {
  char text[8];
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[i] = "0123456789ABCDEF"[value & 15];
  m.write(text, unsigned(digits));
}

template <class Machine>
uint16_t peekWord(Machine& m, uint16_t segment, uint16_t offset) {
  return uint16_t(m.peek(segment, offset) | m.peek(segment, uint16_t(offset + 1)) << 8);
}

template <class Machine>
void pokeWord(Machine& m, uint16_t segment, uint16_t offset, uint16_t value) {
  m.poke(segment, offset, uint8_t(value));
  m.poke(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}

// The visible screen's segment: B000h in mode 7, B800h in every other.
template <class Machine>
uint16_t screenSegment(Machine& m) {
  return m.peek(kBiosData, kVideoMode) == 7 ? 0xB000 : 0xB800;
}

template <class Machine>
void teletype(Machine& m, char c) {
  m.video(uint16_t(0x0E00 | uint8_t(c)), 0x0007, 0);
}

template <class Machine>
void teletype(Machine& m, const char* text, unsigned size) {
  for (unsigned i = 0; i < size; ++i) teletype(m, text[i]);
}

// A loader command through the video service or the printer service.
template <class Machine>
void command(Machine& m, const char* text, unsigned size, bool toPrinter) {
  auto send = [&](char c) {
    if (toPrinter)
      m.printer(uint8_t(c), 0);
    else
      teletype(m, c);
  };
  send('\xFF');
  send('\xFF');
  for (unsigned i = 0; i < size; ++i) send(text[i]);
  send('/');
}

struct Text {
  const char* at;
  unsigned size;
  bool is(const char* word) const {
    unsigned i = 0;
    for (; word[i]; ++i)
      if (i >= size || at[i] != word[i]) return false;
    return i == size;
  }
};

// Cuts the first blank-separated word off `text`.
inline Text takeWord(Text& text) {
  while (text.size && text.at[0] == ' ') ++text.at, --text.size;
  Text word{text.at, 0};
  while (word.size < text.size && text.at[word.size] != ' ') ++word.size;
  text.at += word.size;
  text.size -= word.size;
  while (text.size && text.at[0] == ' ') ++text.at, --text.size;
  return word;
}

inline uint16_t number(Text word, unsigned base) {
  uint16_t value = 0;
  for (unsigned i = 0; i < word.size; ++i) {
    char c = word.at[i];
    unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                     : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                     : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                            : base;
    if (digit >= base) break;
    value = uint16_t(value * base + digit);
  }
  return value;
}

template <class Machine>
void writeShot(Machine& m, Text name) {
  writeText(m, "show ");
  m.write(name.at, name.size);
  writeText(m, "\r\nica ");
  for (uint16_t i = 0; i < kResultBytes; ++i)
    writeHex(m, m.peek(kBiosData, uint16_t(kResultArea + i)), 2);
  uint16_t head = peekWord(m, kBiosData, kKeyHead), tail = peekWord(m, kBiosData, kKeyTail);
  writeText(m, "\r\nkeys ");
  writeHex(m, head, 4);
  writeText(m, " ");
  writeHex(m, tail, 4);
  for (uint16_t at = head, n = 0; at != tail && n < 16; ++n) {
    if (at < kKeyBuffer || at >= kKeyBufferEnd) break;
    writeText(m, " ");
    writeHex(m, peekWord(m, kBiosData, at), 4);
    at = uint16_t(at + 2 == kKeyBufferEnd ? kKeyBuffer : at + 2);
  }
  writeText(m, "\r\ncursor ");
  uint16_t cursor = peekWord(m, kBiosData, 0x50);  // page 0: column, then row
  writeHex(m, cursor >> 8, 2);
  writeText(m, " ");
  writeHex(m, cursor & 0xFF, 2);
  writeText(m, "\r\nmode ");
  writeHex(m, m.peek(kBiosData, kVideoMode), 2);
  writeText(m, "\r\nscreen ");
  uint16_t segment = screenSegment(m);
  for (uint16_t i = 0; i < kScreenBytes; i += 40) {
    char line[80];
    for (uint16_t j = 0; j < 40; ++j) {
      uint8_t b = m.peek(segment, uint16_t(i + j));
      line[2 * j] = "0123456789ABCDEF"[b >> 4];
      line[2 * j + 1] = "0123456789ABCDEF"[b & 15];
    }
    m.write(line, sizeof line);
  }
  writeText(m, "\r\n");
}

template <class Machine>
void putKeys(Machine& m, Text words) {
  uint16_t at = kKeyBuffer;
  while (words.size && at < kKeyBufferEnd - 2) {
    pokeWord(m, kBiosData, at, number(takeWord(words), 16));
    at = uint16_t(at + 2);
  }
  pokeWord(m, kBiosData, kKeyHead, kKeyBuffer);
  pokeWord(m, kBiosData, kKeyTail, at);
}

// Runs one step (one line of a case file, without its line end).
template <class Machine>
void runStep(Machine& m, Text line) {
  Text word = takeWord(line);
  if (word.is("cmd") || word.is("lpt")) {
    command(m, line.at, line.size, word.is("lpt"));
  } else if (word.is("type")) {
    teletype(m, line.at, line.size);
  } else if (word.is("cursor")) {
    uint16_t row = number(takeWord(line), 10), column = number(takeWord(line), 10);
    m.video(0x0200, 0, uint16_t(row << 8 | column));
  } else if (word.is("keys")) {
    putKeys(m, line);
  } else if (word.is("ica")) {
    for (uint16_t i = 0; i < kResultBytes; ++i) m.poke(kBiosData, uint16_t(kResultArea + i), 0);
  } else if (word.is("show")) {
    writeShot(m, line);
  } else if (word.is("free")) {
    writeText(m, "free ");
    m.write(line.at, line.size);
    writeText(m, " ");
    writeHex(m, m.largestFreeBlock(), 4);
    writeText(m, "\r\n");
  } else if (word.is("hook") || word.is("unhook")) {
    m.hookVideo(word.is("hook"));
  } else if (word.is("from")) {
    Text file = takeWord(line);
    uint16_t segment = 0, offset = 0;
    if (!m.loadFile(file.at, file.size, segment, offset)) {
      writeText(m, "cannot read ");
      m.write(file.at, file.size);
      writeText(m, "\r\n");
      return;
    }
    char text[64] = "FROM $";
    unsigned n = 6;
    for (int shift = 12; shift >= 0; shift -= 4)
      text[n++] = "0123456789ABCDEF"[segment >> shift & 15];
    text[n++] = ',';
    text[n++] = '$';
    for (int shift = 12; shift >= 0; shift -= 4)
      text[n++] = "0123456789ABCDEF"[offset >> shift & 15];
    if (line.size) text[n++] = ' ';
    for (unsigned i = 0; i < line.size && n < sizeof text; ++i) text[n++] = line.at[i];
    command(m, text, n, false);
  } else if (word.size) {
    writeText(m, "unknown step ");
    m.write(word.at, word.size);
    writeText(m, "\r\n");
  }
}

// Runs every line of a case file; `afterStep` is called after each one (the
// DOS driver writes its result file there, so that a step that ends the
// program leaves what came before it).
template <class Machine, class AfterStep>
void runSteps(Machine& m, const char* text, unsigned size, AfterStep afterStep) {
  unsigned start = 0;
  while (start < size) {
    unsigned end = start;
    while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
    if (end > start) {
      runStep(m, Text{text + start, end - start});
      afterStep();
    }
    start = end + 1;
  }
}

// The line `number` of the 2,000-line program, without its line end.
inline unsigned ordinaryLine(unsigned number, char* line) {
  const char head[] = "Line ";
  const char tail[] = " of ordinary output: A/B ? C";
  unsigned n = 0;
  for (unsigned i = 0; head[i]; ++i) line[n++] = head[i];
  for (unsigned d = 1000; d; d /= 10) line[n++] = char('0' + number / d % 10);
  for (unsigned i = 0; tail[i]; ++i) line[n++] = tail[i];
  return n;
}

// Writes `count` numbered lines through teletype output, then compares the
// screen with what they must leave: the last 24 lines on rows 0-23, row 24
// blank. Writes "lines COUNT ok" or the first row that differs.
template <class Machine>
void ordinaryOutput(Machine& m, unsigned count) {
  char line[64];
  for (unsigned i = 1; i <= count; ++i) {
    teletype(m, line, ordinaryLine(i, line));
    teletype(m, "\r\n", 2);
  }
  uint16_t segment = screenSegment(m);
  int wrong = -1;
  for (unsigned row = 0; row < 25 && wrong < 0; ++row) {
    unsigned n = row < 24 && count + row >= 24 ? ordinaryLine(count - 23 + row, line) : 0;
    for (unsigned column = 0; column < 80; ++column) {
      char expected = column < n ? line[column] : ' ';
      if (char(m.peek(segment, uint16_t(160 * row + 2 * column))) != expected) wrong = int(row);
    }
  }
  writeText(m, "lines ");
  writeHex(m, count, 4);
  if (wrong < 0) {
    writeText(m, " ok\r\n");
  } else {
    writeText(m, " row ");
    writeHex(m, uint16_t(wrong), 2);
    writeText(m, "\r\n");
  }
}

// Calls an ordinary video function (03h, read the cursor) as often as it can
// in `ticks` ticks of the BIOS timer, counted from a tick's start. Writes
// "timing CALLS TICKS".
template <class Machine>
void callTiming(Machine& m, uint16_t ticks) {
  auto now = [&] { return peekWord(m, kBiosData, kTimer); };
  uint16_t start = now();
  while (now() == start) {
  }
  start = now();
  uint32_t calls = 0;
  while (uint16_t(now() - start) < ticks) {
    m.video(0x0300, 0, 0);
    ++calls;
  }
  writeText(m, "timing ");
  writeHex(m, calls, 8);
  writeText(m, " ");
  writeHex(m, ticks, 4);
  writeText(m, "\r\n");
}

}  // namespace dostest
