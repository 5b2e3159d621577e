/*
 * Keeps a non-owning pointer to the PC, which must outlive every use through machine().
 */
#include "quillo/ui/machine.h"

#include <cassert>

namespace quillo {

namespace {
pc::Pc* current = nullptr;
}

pc::Pc& machine() {
  assert(current && "setMachine() must come first");
  return *current;
}

void setMachine(pc::Pc& pc) { current = &pc; }

}  // namespace quillo
