// How fast child output reaches screen memory: a child writes about 45 MB of
// text lines through the pseudo-terminal and the console, headless, and the
// same text goes through tmux (detached, 80 x 25) and through script(1). Prints
// the best of a few runs of each and the ratios.
//
//   bench_console_throughput [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/throughput_runs.h"
#include "frontends/headless_frontend.h"
#include "platform/child_process.h"
#include "platform/pc.h"

namespace {

using namespace throughput;

// With `bios` false, int 10h is a handler that does nothing, which leaves the
// pseudo-terminal, the exec loop and the console's decoding.
double throughOurConsole(const std::string& file, const std::string& lastLine, bool bios,
                         bool& screenOk) {
  pc::Settings settings;
  pc::HeadlessFrontEnd fe({}, "");  // no keys, virtual clock
  pc::Pc machine(settings, fe);
  if (!bios) machine.setVector(0x10, machine.addHandler([](pc::Regs&) {}));
  int status = 0;
  double t = timed([&] {
    status = pc::runChild(machine, pc::ChildSpec{{"cat", file}, "/", 0x2000});
  });
  // cat's last line ends with a line end, so it sits on the row above the cursor.
  screenOk = status == 0 && (!bios || screenRow(machine, 23) == lastLine);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // "console" as the second argument runs the console alone (for profiling).
  bool consoleOnly = argc > 2 && std::string(argv[2]) == "console";
  std::string dir = "/tmp/pchost-bench-XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string file = dir + "/text.txt";
  std::string lastLine = writeText(file);
  std::ifstream sized(file, std::ios::binary | std::ios::ate);
  double megabytes = double(sized.tellg()) / 1e6;
  std::printf("text: %d lines, %.1f MB\n", kLines, megabytes);

  bool tmuxThere = !consoleOnly && have("tmux"), scriptThere = !consoleOnly && have("script");
  std::string socket = "pchost-bench-" + std::to_string(getpid());
  std::vector<double> ours, noBios, tmux, script;
  bool screenOk = true;
  for (int i = 0; i < runs; ++i) {
    bool ok = false;
    ours.push_back(throughOurConsole(file, lastLine, true, ok));
    screenOk = screenOk && ok;
    if (!consoleOnly) noBios.push_back(throughOurConsole(file, lastLine, false, ok));
    if (tmuxThere) tmux.push_back(throughTmux(file, socket));
    if (scriptThere) script.push_back(throughScript(file));
  }

  printRuns("console", ours);
  if (!noBios.empty()) printRuns("no-bios", noBios);
  if (tmuxThere) printRuns("tmux", tmux);
  if (scriptThere) printRuns("script", script);
  std::printf("console: %.1f MB/s; last line on screen: %s\n", megabytes / best(ours),
              screenOk ? "yes" : "NO");
  if (!noBios.empty())
    std::printf("no-bios (int 10h does nothing): %.1f MB/s\n", megabytes / best(noBios));
  if (tmuxThere) std::printf("console / tmux:   %.2f\n", best(ours) / best(tmux));
  if (scriptThere) std::printf("console / script: %.2f\n", best(ours) / best(script));
  std::remove(file.c_str());
  rmdir(dir.c_str());
  return screenOk ? 0 : 1;
}
