// Runs the pcprobe test program as a host process on the headless front end
// and collects what it leaves: exit status, standard error and dumps.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace pc::e2e {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct ProbeRun {
  int status = -1;  // exit status, 128 + signal when killed, -1 when it hung
  std::string errors;
  std::string directory;  // scratch directory holding the dumps

  // The final dump ("" when there is none), or the intermediate dump K.
  std::string dump(int k = 0) const;
  std::vector<std::string> dumpLines(int k = 0) const;
  // The rows of the dumped screen that hold anything, blanks at the end cut.
  std::vector<std::string> printed(int k = 0) const;
};

// Runs build/programs/pcprobe with `args` and PCHOST_DISPLAY=headless,
// PCHOST_DUMP in a fresh scratch directory, the given variables, and no other
// PCHOST_ settings from the test's environment.
ProbeRun runProbe(const std::vector<std::string>& args, const Environment& env = {});

// A file in a fresh scratch directory holding `text`.
std::string scratchFile(const std::string& text);

}  // namespace pc::e2e
