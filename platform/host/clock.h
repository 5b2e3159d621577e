// The host's clocks: a monotonic one for delays and frame pacing, the local
// time of day for the BIOS tick count, and a short sleep.
#pragma once
#include <cstdint>

namespace pc::host {

// Milliseconds of a monotonic clock (from an arbitrary start).
uint64_t monotonicMs();
// Milliseconds since local midnight.
uint64_t timeOfDayMs();
// Sleeps about `ms` milliseconds.
void sleepMs(uint32_t ms);

}  // namespace pc::host
