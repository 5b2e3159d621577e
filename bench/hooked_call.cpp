// What a hook in front of the BIOS costs: one int 10h call (read cursor
// position, no screen work) straight to the BIOS, and the same call through a
// handler that only passes it on, as a resident program's filter does for
// every call that is no command character. Prints the figures.
#include <algorithm>
#include <cstdio>

#include "bench/call_timing.h"
#include "frontends/headless_frontend.h"
#include "platform/pc.h"

int main() {
  // Many short rounds: on a busy machine the best of them comes closest to
  // what the call itself costs.
  constexpr int kRounds = 300;
  constexpr int kCalls = 100'000;
  pc::Settings settings;
  pc::HeadlessFrontEnd frontEnd({}, "");  // no keys, virtual clock
  pc::Pc machine(settings, frontEnd);

  pc::FarPtr previous = machine.vector(0x10);
  uint8_t state = 0;
  pc::FarPtr hook = machine.addHandler([&machine, previous, &state](pc::Regs& r) {
    // The shape of a filter's path for a call that is not for it.
    if (state != 0 && (r.ah() == 0x0E || r.ah() == 0x09)) return;
    machine.callFar(previous, r);
  });
  // Alternating, so that a busy machine affects both alike.
  double bios = 1e9, hooked = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    machine.setVector(0x10, previous);
    bios = std::min(bios, bench::nanosecondsPerVideoCall(machine, kCalls));
    machine.setVector(0x10, hook);
    hooked = std::min(hooked, bench::nanosecondsPerVideoCall(machine, kCalls));
  }

  std::printf("int 10h, 03h straight to the BIOS:   %6.2f ns a call\n", bios);
  std::printf("int 10h, 03h through a passing hook: %6.2f ns a call\n", hooked);
  std::printf("the hook adds:                       %6.2f ns a call\n", hooked - bios);
  return 0;
}
