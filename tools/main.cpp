/*
 * Passes the arguments and standard streams to runCommand(), returning its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sqz::runCommand(args, std::cout, std::cerr);
}
