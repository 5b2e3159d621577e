// Memory block functions 48h, 49h and 4Ah over the control block chain.
#include "platform/dos_services.h"

namespace pc {

namespace {
// The owner DOS writes for blocks allocated while no process runs.
constexpr uint16_t kDosOwner = 0x0008;
}  // namespace

namespace dosfn {

void allocate(DosState& s, Regs& r) {
  if (!s.arena.intact()) return fail(r, doserr::mcbDestroyed);
  std::optional<uint16_t> segment = s.arena.allocate(r.bx, s.currentPsp ? s.currentPsp : kDosOwner);
  if (!segment) {
    r.bx = s.arena.largestFree();
    return fail(r, doserr::notEnoughMemory);
  }
  r.ax = *segment;
  succeed(r);
}

void release(DosState& s, Regs& r) {
  finish(r, s.arena.release(r.es));
}

void resize(DosState& s, Regs& r) {
  uint16_t largest = 0;
  uint16_t error = s.arena.resize(r.es, r.bx, &largest);
  if (error == doserr::notEnoughMemory) r.bx = largest;
  finish(r, error);
}

}  // namespace dosfn

}  // namespace pc
