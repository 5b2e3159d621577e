// Timing of int 10h calls for the benchmarks that measure what a hook in front
// of the BIOS costs: a read-cursor call (03h), which does no screen work.
#pragma once
#include <chrono>

#include "platform/pc.h"

namespace bench {

inline double nanosecondsPerVideoCall(pc::Pc& machine, int calls) {
  pc::Regs r;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    r.ax = 0x0300;
    r.bx = 0;
    machine.interrupt(0x10, r);
  }
  std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / calls;
}

}  // namespace bench
