// The PC as a real-mode DOS program sees it: memory through segment loads,
// services through the int instruction, ports, the speaker and the BIOS
// clock. The part of the host's Pc interface that code built for both uses,
// with the same names; there is one machine, the one the program runs on.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/memory.h"
#include "platform/registers.h"

namespace pc {

// An interrupt handler: it receives the caller's registers and leaves in
// them what the caller gets back.
using Handler = void (*)(Regs&);

class Pc {
 public:
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }

  // Issues interrupt n with the registers in `regs` and puts what the service
  // returns back into them (SS and SP stay the program's own). Interrupt 20h
  // issued while the program's own handler runs ends that handler's call:
  // the resident program has given its memory back and returns to the
  // interrupted program, which is the current DOS process and goes on.
  void interrupt(uint8_t n, Regs& regs);
  // Calls the handler at a far address as an interrupt (flags, then a far
  // call), as a chaining handler does with the vector it found.
  void callFar(FarPtr entry, Regs& regs);

  // The program's handler: `entry` is its assembly entry, which switches to
  // the program's stack and data and then calls `handler`.
  FarPtr addHandler(Handler handler, uint16_t ownerPsp, FarPtr entry);
  void removeHandler(FarPtr entry);
  using PlainRunCheck = bool (*)(std::string_view run, FarPtr& passedTo);
  // Only the host's console writes text runs without calls; nothing to do.
  void setPlainRunCheck(FarPtr, PlainRunCheck) {}

  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  void delay(uint32_t ms);
  void tone(uint32_t frequency, uint32_t ms);

  // What the host's terminal does at the end: a DOS screen keeps what is on
  // it anyway, and there is no host to tell.
  void keepScreenAfterEnd() {}
  void tellHost(std::string_view) {}

 private:
  Memory memory_;
};

}  // namespace pc
