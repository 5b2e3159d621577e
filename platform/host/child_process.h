// Host programs as DOS children: run in a pseudo-terminal of 80 x 25, their
// output through a Console (and so through int 10h and its hooks), PC keys
// from the BIOS ring to their input, their printer FIFO through int 17h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class Pc;

struct ChildSpec {
  std::vector<std::string> argv;  // host program and its arguments
  std::string workingDirectory;   // host directory to start in
  uint16_t psp = 0;               // the child's program block (PCHOST_SEGMENT)
};

// Runs the child until it ends. Returns its exit code, or 128 + the signal
// that killed it, or -1 when it could not be started.
int runChild(Pc& pc, const ChildSpec& spec);

}  // namespace pc
