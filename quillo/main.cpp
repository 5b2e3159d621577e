// quillo: the help workbench, as a program on the PC.
#include "frontends/runner.h"
#include "quillo/machine.h"
#include "quillo/workbench/startup.h"

int main(int argc, char** argv) {
  return pc::runProgram(argc, argv, "C:\\QUILLO.EXE",
                        [](pc::Pc& pc) {
                          quillo::SetMachine(pc);
                          return quillo::StartWorkbench();
                        },
                        {.readsCmdline = true});
}
