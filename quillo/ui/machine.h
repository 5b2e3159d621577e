// The PC this run of the workbench works on. main() (or a test) sets it once
// before anything else; every module reaches the BIOS, DOS and screen memory
// through it, as a DOS program reaches the one machine it runs on.
#pragma once
#include "platform/pc.h"

namespace quillo {

pc::Pc& machine();
void setMachine(pc::Pc& pc);

}  // namespace quillo
