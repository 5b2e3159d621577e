/*
 * Reads the host's clocks and sleeps through the standard and POSIX time calls; the functions
 * share no state.
 */
#include "platform/host/clock.h"

#include <chrono>
#include <ctime>

namespace pc::host {

uint64_t monotonicMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t timeOfDayMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // Counted from the local clock fields: 01:00:02.5 gives 3602 * 1000 + 500 = 3602500.
  return uint64_t(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
         uint64_t(ts.tv_nsec / 1000000);
}

void sleepMs(uint32_t ms) {
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000};
  nanosleep(&ts, nullptr);
}

}  // namespace pc::host
