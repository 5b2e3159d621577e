// T.COM: runs the steps of a case file and writes what they saw into a
// result file (tests/dos/programs/case_steps.h). Usage: T CASEFILE RESULTFILE
#include "tests/dos/programs/case_steps.h"
#include "tests/dos/programs/dos_calls.h"

namespace {
char caseText[4096];
}

extern "C" int dosMain() {
  dostest::Arguments args = dostest::arguments();
  unsigned size = dostest::readWholeFile(args.first, caseText, sizeof caseText);
  dostest::DosMachine machine(args.second);
  dostest::runSteps(machine, caseText, size, [&] { machine.flush(); });
  dostest::writeText(machine, "end\r\n");
  machine.flush();
  return 0;
}
