#include "loader/machine.h"

#include <cassert>

#include "platform/layout.h"

namespace mirtax {

namespace {
pc::Pc* current = nullptr;
// Until start-up names the loader's own data, the EGA graphics memory, which
// no text mode uses.
pc::FarPtr work{pc::layout::memoryTop, 0};
}  // namespace

pc::Pc& machine() {
  assert(current && "setMachine() must come first");
  return *current;
}

void setMachine(pc::Pc& pc) {
  current = &pc;
}

pc::FarPtr workArea() {
  return work;
}
void setWorkArea(pc::FarPtr area) {
  work = area;
}

}  // namespace mirtax
