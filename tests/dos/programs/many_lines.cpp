// LINES.COM: an ordinary program that writes 2,000 numbered lines through
// the video service, checks that the screen shows the last of them as
// written, and puts the outcome and a shot of the screen into a result file.
// Usage: LINES RESULTFILE
#include "tests/dos/programs/case_steps.h"
#include "tests/dos/programs/dos_calls.h"

extern "C" int dosMain() {
  dostest::Arguments args = dostest::arguments();
  dostest::DosMachine machine(args.first);
  dostest::ordinaryOutput(machine, 2000);
  dostest::runStep(machine, dostest::Text{"show lines", 10});
  dostest::writeText(machine, "end\r\n");
  machine.flush();
  return 0;
}
