// The PC this run of the loader works on, and the area of PC memory its DOS
// calls pass names and data through. Start-up (or a test) sets both before
// anything else, as a DOS program has the one machine and data segment it
// runs in.
#pragma once
#include <cassert>
#include <cstdint>

#include "platform/pc.h"
#include "platform/registers.h"

namespace mirtax {

// Inline: every memory access goes through it, and on DOS, where the machine
// has no state, the compiler then drops it altogether.
namespace detail {
extern pc::Pc* currentMachine;
}
inline pc::Pc& machine() {
  assert(detail::currentMachine && "setMachine() must come first");
  return *detail::currentMachine;
}
void setMachine(pc::Pc& pc);

// At least workAreaBytes bytes of PC memory owned by the loader: a file name
// and a transfer buffer for int 21h reads.
constexpr uint16_t workAreaBytes = 0x1100;
pc::FarPtr workArea();
void setWorkArea(pc::FarPtr area);

}  // namespace mirtax
