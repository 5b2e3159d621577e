#include "loader/machine.h"

#include "platform/layout.h"

namespace mirtax {

namespace detail {
pc::Pc* currentMachine = nullptr;
}

namespace {
// Until start-up names the loader's own data, the EGA graphics memory, which
// no text mode uses.
pc::FarPtr work{pc::layout::memoryTop, 0};
}  // namespace

void setMachine(pc::Pc& pc) {
  detail::currentMachine = &pc;
}

pc::FarPtr workArea() {
  return work;
}
void setWorkArea(pc::FarPtr area) {
  work = area;
}

}  // namespace mirtax
