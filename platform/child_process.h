// Host programs as DOS children: run in a pseudo-terminal of 80 x 25, their
// output through a Console (and so through int 10h and its hooks), PC keys
// from the BIOS ring to their input, their printer FIFO through int 17h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class Pc;
class PrinterFifo;

struct ChildSpec {
  std::vector<std::string> argv;  // host program and its arguments
  std::string workingDirectory;   // host directory to start in
  uint16_t psp = 0;               // the child's program block (PCHOST_SEGMENT)
};

// Runs the child until it ends. Returns its exit code, or 128 + the signal
// that killed it, or -1 when it could not be started.
//
// The child starts in a new session on its own pseudo-terminal, with the
// environment of child_environment.h: PCHOST_MEMORY, PCHOST_SEGMENT,
// PCHOST_PRN, the console's terminal description (TERM, TERMINFO_DIRS), and
// PCHOST_DISPLAY=headless without the parent's key script and dump, so that a
// PC program started as a child never takes over the terminal. Output that is
// still in the terminal when the child ends is shown; what the child leaves
// running gets SIGHUP and is not waited for.
//
// Ways out other than the child's end, each with the child's process group
// killed first:
// - a ProcessEnd raised inside a call (a hook in int 10h or 17h) for
//   request.psp: runChild returns its code; for another process: rethrown;
// - a MachineStop raised inside a call, or a termination signal
//   (MachineStop{signal, sig}): thrown on;
// - a scripted run whose keys are used up (keyInput().keysExhausted()) while
//   the child has written nothing and been sent nothing for 2 seconds: the
//   child can only be waiting for input that will not come, so the run ends
//   with MachineStop{keysExhausted}.
int runChild(Pc& pc, const ChildSpec& request);

// The FIFO of a PC, created at its first use and kept while that PC lives.
// The Pc has no slot for it, so the FIFOs are kept here by PC, each with the
// PC's memory file: no two live PCs share one, and it is removed when its PC
// goes, which tells that the FIFO can go too (checked at every call; the rest
// are removed when the host process exits).
PrinterFifo& printerFifoOf(const Pc& pc);

}  // namespace pc
