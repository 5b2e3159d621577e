// The PC this run of the workbench works on. main() (or a test) sets it once
// before anything else; every module reaches the BIOS, DOS and screen memory
// through it, as a DOS program reaches the one machine it runs on.
#pragma once
#include <cassert>

#include "platform/pc.h"
#include "platform/registers.h"

namespace quillo {

namespace detail {
inline pc::Pc* currentMachine = nullptr;
}

inline pc::Pc& Machine() {
  assert(detail::currentMachine && "SetMachine() must come first");
  return *detail::currentMachine;
}

inline void SetMachine(pc::Pc& pc) {
  detail::currentMachine = &pc;
}

// A DOS call (int 21h) on this machine, with the caller's registers.
inline void Int21(pc::Regs& r) {
  Machine().interrupt(0x21, r);
}

}  // namespace quillo
