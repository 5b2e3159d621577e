// The PC this run of the loader works on, and the area of PC memory its DOS
// calls pass names and data through. Start-up (or a test) sets both before
// anything else, as a DOS program has the one machine and data segment it
// runs in.
#pragma once
#include <cstdint>

#include "platform/pc.h"
#include "platform/registers.h"

namespace mirtax {

pc::Pc& machine();
void setMachine(pc::Pc& pc);

// At least workAreaBytes bytes of PC memory owned by the loader: a file name
// and a transfer buffer for int 21h reads.
constexpr uint16_t workAreaBytes = 0x1100;
pc::FarPtr workArea();
void setWorkArea(pc::FarPtr area);

}  // namespace mirtax
