// What passing an ordinary video call through MIRTAX.COM costs in DOSBox:
// TIMING.COM counts the calls of int 10h function 03h that fit into 18 ticks
// of the BIOS timer, once before the loader is started and once while it is
// resident. DOSBox runs at a fixed 20,000 cycles a millisecond, so the figure
// counts emulated time and does not change with the load of the machine. A
// figure, not a goal: the test fails only when a count is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/dos/dos_session.h"

namespace dostest {
namespace {

constexpr double kTickMicroseconds = 1e6 * 65536 / 1193182;

// The calls counted in a TIMING.COM result, 0 when there is none.
double callsPerTick(const std::string& result) {
  std::istringstream in(result);
  std::string word, calls, ticks;
  while (in >> word)
    if (word == "timing" && in >> calls >> ticks)
      return double(hexValue(calls)) / double(std::max(1u, hexValue(ticks)));
  return 0;
}

TEST(DosCallTiming, AnOrdinaryVideoCallWithAndWithoutTheLoader) {
  std::string missing = dosSideMissing();
  if (!missing.empty()) GTEST_SKIP() << "DOS timing skipped: " << missing;
  harness::ScratchFolder scratch("dos-timing-");
  const fs::path drive = scratch.path() / "c";
  fs::create_directories(drive);
  fs::copy_file(kMirtaxCom, drive / "MIRTAX.COM");
  for (const char* program : {"T.COM", "TIMING.COM"})
    fs::copy_file(kDosPrograms / program, drive / program);
  harness::writeFile(drive / "END.TXT", "cmd TERMINATE MIRTAX\r\n");
  harness::writeFile(drive / "RUN.BAT",
                     "@ECHO OFF\r\nTIMING BIOS.OUT\r\nMIRTAX\r\nTIMING LOADER.OUT\r\n"
                     "T END.TXT END.OUT\r\nEXIT\r\n");
  DosBoxSettings settings;
  settings.cycles = "fixed 20000";
  DosBoxRun run = runDosBox(drive, scratch.path() / "home", settings);
  ASSERT_TRUE(run.finished) << run.printed;
  double bios = callsPerTick(harness::readFile(drive / "BIOS.OUT"));
  double loader = callsPerTick(harness::readFile(drive / "LOADER.OUT"));
  ASSERT_GT(bios, 0) << "no count without the loader";
  ASSERT_GT(loader, 0) << "no count with the loader";
  const double without = kTickMicroseconds / bios, with = kTickMicroseconds / loader;
  char figures[200];
  std::snprintf(figures, sizeof figures,
                "int 10h function 03h in DOSBox at 20,000 cycles/ms: %.2f us a call without "
                "the loader, %.2f us through it: %.2f us for passing it on\n",
                without, with, with - without);
  std::cout << figures;
  RecordProperty("passthrough_microseconds", std::to_string(with - without));
}

}  // namespace
}  // namespace dostest
