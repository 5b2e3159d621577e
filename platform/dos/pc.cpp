// The DOS machine: calls out through far_call.S, the program's handler
// through its interrupt entry, ports with in and out, the speaker through the
// timer's channel 2, delays through the BIOS wait service.
#include "platform/pc.h"

#include <cstddef>

#include "platform/dos/far_call.h"

static_assert(offsetof(pc::Regs, ax) == 0 && offsetof(pc::Regs, ds) == 14 &&
                  offsetof(pc::Regs, es) == 16 && offsetof(pc::Regs, ss) == 18 &&
                  offsetof(pc::Regs, flags) == 24 && sizeof(pc::Regs) == 26,
              "the assembly side relies on the register record's layout");

namespace {

pc::Handler installedHandler = nullptr;

constexpr uint16_t kTimerControl = 0x43, kTimerChannel2 = 0x42, kSpeakerPort = 0x61;
constexpr uint32_t kTimerHz = 1193182;

// A DOS call after which the calling process is gone: no code of the
// program waits any more in a call out, nor in an interrupt entry.
bool endsTheProcess(uint8_t n, const pc::Regs& r) {
  if (n == 0x27) return true;
  if (n != 0x21) return false;
  return r.ah() == 0x00 || r.ah() == 0x31 || r.ah() == 0x4C;
}

}  // namespace

extern "C" DOS_STACK_ARGS void dosVectorEntry(pc::Regs* regs) {
  if (installedHandler) installedHandler(*regs);
}

namespace pc {

void Pc::interrupt(uint8_t n, Regs& regs) {
  if (n == 0x20 && dosEntryFrame != 0) dosAbandonEntry();
  if (endsTheProcess(n, regs) || n == 0x20) {
    dosOutgoingSp = 0;
    dosEntryFrame = 0;
  }
  dosInterrupt(n, &regs);
}

void Pc::callFar(FarPtr entry, Regs& regs) {
  dosCallFar(entry.packed(), &regs);
}

FarPtr Pc::addHandler(Handler handler, uint16_t, FarPtr entry) {
  installedHandler = handler;
  return entry;
}

void Pc::removeHandler(FarPtr) {
  installedHandler = nullptr;
}

uint8_t Pc::in(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

void Pc::out(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

// BIOS 15h/86h waits CX:DX microseconds; without it, the timer tick count
// at 0040h:006Ch (18.2 a second) is watched instead.
void Pc::delay(uint32_t ms) {
  if (ms == 0) return;
  const uint32_t us = ms * 1000;
  Regs r;
  r.ax = 0x8600;
  r.cx = uint16_t(us >> 16);
  r.dx = uint16_t(us);
  interrupt(0x15, r);
  if (!r.carry()) return;
  const uint32_t ticks = (ms + 54) / 55;
  uint16_t last = memory_.word(0x40, 0x6C);
  for (uint32_t passed = 0; passed < ticks;) {
    const uint16_t now = memory_.word(0x40, 0x6C);
    if (now != last) {
      ++passed;
      last = now;
    }
  }
}

void Pc::tone(uint32_t frequency, uint32_t ms) {
  if (frequency >= 19) {
    const uint16_t divisor = uint16_t(kTimerHz / frequency);
    out(kTimerControl, 0xB6);
    out(kTimerChannel2, uint8_t(divisor));
    out(kTimerChannel2, uint8_t(divisor >> 8));
    out(kSpeakerPort, uint8_t(in(kSpeakerPort) | 0x03));
  }
  delay(ms);
  out(kSpeakerPort, uint8_t(in(kSpeakerPort) & ~0x03));
}

}  // namespace pc
