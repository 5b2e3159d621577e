// The few DOS and BIOS calls the DOS test programs make, as inline assembly
// for the 16-bit build, and the Machine that case_steps.h runs steps on. A
// .COM program has CS = DS = ES = SS, so a pointer's value is its offset.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace dostest {

inline uint16_t offsetOf(const void* p) {
  return uint16_t(reinterpret_cast<uintptr_t>(p));
}

inline uint16_t ownSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

inline uint8_t peekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(segment), "r"(uint32_t(offset))
               : "memory");
  return value;
}

inline void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(uint32_t(offset)), "q"(value)
               : "memory");
}

// Interrupt 21h with AX, BX, CX, DX (and DS = ES = the program's segment):
// AX and BX afterwards, and whether the carry flag came back set.
struct DosResult {
  uint16_t ax, bx;
  bool failed;
};
inline DosResult dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  bool carry;
  asm volatile("pushl %%ebp\n\tint $0x21\n\tpopl %%ebp"
               : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=@ccc"(carry)
               :
               : "memory", "esi", "edi");
  return {ax, bx, carry};
}

// The video service; BIOSes and resident programs before them may change
// BP, SI and DI, so nothing is kept in them across the call.
inline void videoCall(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
               :
               : "memory", "cc", "esi", "edi");
}

inline void printerCall(uint16_t ax, uint16_t dx) {
  asm volatile("pushl %%ebp\n\tint $0x17\n\tpopl %%ebp"
               : "+a"(ax), "+d"(dx)
               :
               : "memory", "cc", "ebx", "ecx", "esi", "edi");
}

// A video handler that passes every call on: a far jump through the vector
// it found, kept beside it in the code.
extern "C" char videoHookEntry[];
extern "C" uint16_t videoHookPrevious[2];
asm(R"(
  .text
  .globl videoHookEntry, videoHookPrevious
videoHookEntry:
  .byte 0x2E, 0xFF, 0x2E       # jmp far [cs:videoHookPrevious]
  .word videoHookPrevious
videoHookPrevious:
  .word 0, 0
)");

// The command tail's first and second words (PSP:81h), zero-terminated.
struct Arguments {
  char first[64], second[64];
};
inline Arguments arguments() {
  Arguments a{};
  uint8_t length = peekByte(ownSegment(), 0x80);
  char* word = nullptr;
  unsigned n = 0, words = 0;
  for (uint16_t i = 0; i < length; ++i) {
    char c = char(peekByte(ownSegment(), uint16_t(0x81 + i)));
    if (c == ' ' || c == '\t') {
      if (word) word = nullptr, ++words;
      continue;
    }
    if (!word) {
      if (words >= 2) break;
      word = words == 0 ? a.first : a.second;
      n = 0;
    }
    if (n < sizeof a.first - 1) word[n++] = c;
  }
  return a;
}

// Reads up to `size` bytes of a file; the count read, 0 when it cannot.
inline unsigned readWholeFile(const char* name, char* buffer, unsigned size) {
  DosResult open = dos(0x3D00, 0, 0, offsetOf(name));
  if (open.failed) return 0;
  DosResult read = dos(0x3F00, open.ax, uint16_t(size), offsetOf(buffer));
  dos(0x3E00, open.ax);
  return read.failed ? 0 : read.ax;
}

inline void createFile(const char* name) {
  DosResult made = dos(0x3C00, 0, 0, offsetOf(name));
  if (!made.failed) dos(0x3E00, made.ax);
}

// Adds bytes at the end of a file, opened and closed again for each call, so
// that what was written stays even if the program is ended.
inline void appendToFile(const char* name, const char* bytes, unsigned size) {
  DosResult open = dos(0x3D01, 0, 0, offsetOf(name));
  if (open.failed) return;
  dos(0x4202, open.ax, 0, 0);
  dos(0x4000, open.ax, uint16_t(size), offsetOf(bytes));
  dos(0x3E00, open.ax);
}

// The Machine of case_steps.h on real-mode DOS; the result is collected in a
// buffer that flush() appends to the result file.
class DosMachine {
 public:
  explicit DosMachine(const char* resultFile) : file_(resultFile) { createFile(file_); }

  uint8_t peek(uint16_t segment, uint16_t offset) { return peekByte(segment, offset); }
  void poke(uint16_t segment, uint16_t offset, uint8_t value) { pokeByte(segment, offset, value); }
  void video(uint16_t ax, uint16_t bx, uint16_t dx) { videoCall(ax, bx, 0, dx); }
  void printer(uint16_t ax, uint16_t dx) { printerCall(ax, dx); }
  uint16_t largestFreeBlock() {
    asm volatile("movw %%cs, %%ax\n\tmovw %%ax, %%es" ::: "ax");
    dos(0x4A00, 0x1000);
    return dos(0x4800, 0xFFFF).bx;
  }
  void hookVideo(bool on) {
    if (on) {
      videoHookPrevious[0] = uint16_t(peekByte(0, 0x40) | peekByte(0, 0x41) << 8);
      videoHookPrevious[1] = uint16_t(peekByte(0, 0x42) | peekByte(0, 0x43) << 8);
      dos(0x2510, 0, 0, offsetOf(videoHookEntry));
    } else {
      // Function 25h takes the segment in DS: the program's own is the only
      // one it can pass here, so the vector is put back directly.
      asm volatile("cli");
      for (uint16_t i = 0; i < 4; ++i)
        pokeByte(0, uint16_t(0x40 + i), uint8_t(videoHookPrevious[i / 2] >> (8 * (i % 2))));
      asm volatile("sti");
    }
  }
  bool loadFile(const char* name, unsigned size, uint16_t& segment, uint16_t& offset) {
    char zeroEnded[64];
    if (size >= sizeof zeroEnded) return false;
    for (unsigned i = 0; i < size; ++i) zeroEnded[i] = name[i];
    zeroEnded[size] = 0;
    if (readWholeFile(zeroEnded, loaded_, sizeof loaded_) == 0) return false;
    segment = ownSegment();
    offset = offsetOf(loaded_);
    return true;
  }
  void write(const char* text, unsigned size) {
    for (unsigned i = 0; i < size; ++i) {
      if (used_ == sizeof buffer_) flush();
      buffer_[used_++] = text[i];
    }
  }
  void flush() {
    appendToFile(file_, buffer_, used_);
    used_ = 0;
  }

 private:
  const char* file_;
  char buffer_[8192];
  char loaded_[4096];
  unsigned used_ = 0;
};

}  // namespace dostest
