// What the loader's command channel costs a program that writes no command:
// one int 10h call (read cursor position) straight to the BIOS, and the same
// call through the installed channel. The goal is at most 5 ns more a call.
// Prints the figures.
#include <algorithm>
#include <cstdio>

#include "bench/call_timing.h"
#include "frontends/headless_frontend.h"
#include "loader/channel.h"
#include "loader/machine.h"
#include "platform/pc.h"

int main() {
  // Many short rounds: on a busy machine the best of them comes closest to
  // what the call itself costs.
  constexpr int kRounds = 300;
  constexpr int kCalls = 100'000;
  pc::Settings settings;
  pc::HeadlessFrontEnd frontEnd({}, "");  // no keys, virtual clock
  pc::Pc machine(settings, frontEnd);
  mirtax::setMachine(machine);

  const pc::FarPtr bios = machine.vector(0x10);
  mirtax::installChannel(mirtax::ChannelVariant::video, {0x5000, {0x5000, 0x0110}, 0x5100, 0x0E00});
  const pc::FarPtr channel = machine.vector(0x10);
  // Alternating, so that a busy machine affects both alike.
  double straight = 1e9, hooked = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    machine.setVector(0x10, bios);
    straight = std::min(straight, bench::nanosecondsPerVideoCall(machine, kCalls));
    machine.setVector(0x10, channel);
    hooked = std::min(hooked, bench::nanosecondsPerVideoCall(machine, kCalls));
  }

  std::printf("int 10h, 03h straight to the BIOS:       %6.2f ns a call\n", straight);
  std::printf("int 10h, 03h through the command channel: %6.2f ns a call\n", hooked);
  std::printf("the channel adds:                        %6.2f ns a call (goal: at most 5)\n",
              hooked - straight);
  return 0;
}
