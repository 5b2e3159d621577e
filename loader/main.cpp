// mirtax: the resident screen loader, as a program on the PC.
#include "frontends/runner.h"
#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/startup.h"

int main(int argc, char** argv) {
  return pc::runProgram(argc, argv, "C:\\MIRTAX.COM",
                        [](pc::Pc& pc) {
                          mirtax::setMachine(pc);
                          return mirtax::startLoader(mirtax::executeCommand);
                        },
                        {.readsCmdline = true, .dosNamesForHostFiles = false});
}
