// Pass-through speed of the loader: a child writes about 45 MB of text lines
// (no commands) under mirtax '/C="cat FILE"' on the headless PC, and in the
// same run the same text goes through tmux (detached, 80 x 25) and through
// script(1). Prints the best of a few runs of each and the ratios; the goals
// are to be faster than tmux and at most 1.15 times script.
//
//   bench_loader_throughput [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/throughput_runs.h"
#include "frontends/headless_frontend.h"
#include "loader/channel.h"
#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/startup.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace {

using namespace throughput;

// The loader in child mode as build/mirtax runs it, on a headless PC. Counts
// the commands the channel ran, which must be none.
int commandsRun = 0;

double underTheLoader(const std::string& file, const std::string& lastLine, bool& ok) {
  pc::Settings settings;
  pc::HeadlessFrontEnd fe({}, "");  // no keys, virtual clock
  pc::Pc machine(settings, fe);
  mirtax::setMachine(machine);
  std::optional<uint16_t> psp =
      machine.dos().createProcess("C:\\MIRTAX.COM", "/C=\"cat " + file + "\"");
  if (!psp) return 0;
  commandsRun = 0;
  pc::ProcessResult result;
  double t = timed([&] {
    result = machine.dos().runProcess(*psp, [](pc::Pc&) {
      return mirtax::startLoader([] {
        ++commandsRun;
        mirtax::executeCommand();
      });
    });
  });
  // cat's last line ends with a line end, so it sits on the row above the cursor.
  ok = result.code == 0 && commandsRun == 0 && screenRow(machine, 23) == lastLine;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::string dir = "/tmp/mirtax-bench-XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string file = dir + "/text.txt";
  const std::string lastLine = writeText(file);
  std::ifstream sized(file, std::ios::binary | std::ios::ate);
  std::printf("text: %d lines, %.1f MB\n", kLines, double(sized.tellg()) / 1e6);

  const bool tmuxThere = have("tmux"), scriptThere = have("script");
  const std::string socket = "mirtax-bench-" + std::to_string(getpid());
  std::vector<double> loader, tmux, script;
  bool allOk = true;
  for (int i = 0; i < runs; ++i) {
    bool ok = false;
    loader.push_back(underTheLoader(file, lastLine, ok));
    allOk = allOk && ok;
    if (tmuxThere) tmux.push_back(throughTmux(file, socket));
    if (scriptThere) script.push_back(throughScript(file));
  }

  printRuns("mirtax", loader);
  if (tmuxThere) printRuns("tmux", tmux);
  if (scriptThere) printRuns("script", script);
  if (!allOk) std::printf("the screen did not end with the text's last line, or a command ran\n");
  if (tmuxThere) std::printf("mirtax / tmux:   %.2f (goal: below 1)\n", best(loader) / best(tmux));
  if (scriptThere)
    std::printf("mirtax / script: %.2f (goal: at most 1.15)\n", best(loader) / best(script));
  std::remove(file.c_str());
  rmdir(dir.c_str());
  return allOk ? 0 : 1;
}
