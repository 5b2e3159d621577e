// TIMING.COM: how many calls of an ordinary video function (03h, read the
// cursor position) go through the video service in 18 ticks of the BIOS
// timer, about one second; written into a result file.
// Usage: TIMING RESULTFILE
#include "tests/dos/programs/case_steps.h"
#include "tests/dos/programs/dos_calls.h"

extern "C" int dosMain() {
  dostest::Arguments args = dostest::arguments();
  dostest::DosMachine machine(args.first);
  dostest::callTiming(machine, 18);
  dostest::writeText(machine, "end\r\n");
  machine.flush();
  return 0;
}
