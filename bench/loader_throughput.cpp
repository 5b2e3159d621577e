// Pass-through speed of the loader: a child writes about 45 MB of text lines
// (no commands) under mirtax '/C="cat FILE"' on the headless PC, and in the
// same run the same text goes through tmux (detached, 80 x 25) and through
// script(1). Prints the best of a few runs of each and the ratios; the goals
// are to be faster than tmux and at most 1.2 times script.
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

#include "loader/channel.h"
#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/startup.h"
#include "platform/dos.h"
#include "platform/host/headless_frontend.h"
#include "platform/pc.h"

namespace {

constexpr int kLines = 800000;
constexpr int kWordsPerLine = 10;

// Lines of ten words from a fixed list, about 56 bytes each; the last one is
// returned to check the screen afterwards.
std::string writeText(const std::string& path) {
  static const char* const kWords[] = {
      "the",   "quick",  "brown",  "fox",   "jumps", "over",     "lazy",    "dog",
      "image", "screen", "loader", "page",  "menu",  "library",  "command", "cell",
      "video", "mode",   "cursor", "ring",  "port",  "tone",     "result",  "area",
      "of",    "to",     "and",    "shell", "album", "resident", "window",  "attribute"};
  constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
  std::ofstream out(path, std::ios::binary);
  uint32_t seed = 2024;
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    line.clear();
    for (int w = 0; w < kWordsPerLine; ++w) {
      seed = seed * 1664525u + 1013904223u;
      if (w) line.push_back(' ');
      line += kWords[(seed >> 16) % kWordCount];
    }
    out << line << '\n';
  }
  return line;
}

template <typename F>
double timed(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string screenRow(pc::Pc& machine, int row) {
  std::string s;
  for (int c = 0; c < 80; ++c)
    s.push_back(char(machine.memory().byte(0xB800, uint16_t(row * 160 + c * 2))));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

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

double throughTmux(const std::string& file, const std::string& socket) {
  std::string tmux = "tmux -L " + socket + " -f /dev/null ";
  double t = timed([&] {
    std::string start = tmux + "new-session -d -x 80 -y 25 'cat " + file + "; " + tmux +
                        "wait-for -S done' && " + tmux + "wait-for done";
    if (std::system(start.c_str()) != 0) std::fprintf(stderr, "tmux run failed\n");
  });
  [[maybe_unused]] int r = std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
  return t;
}

double throughScript(const std::string& file) {
  return timed([&] {
    std::string cmd = "script -q -c 'cat " + file + "' /dev/null </dev/null >/dev/null";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "script run failed\n");
  });
}

double best(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

void printRuns(const char* name, const std::vector<double>& v) {
  std::printf("%-8s", name);
  for (double t : v) std::printf(" %7.3f s", t);
  std::printf("   best %7.3f s\n", best(v));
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
    std::printf("mirtax / script: %.2f (goal: at most 1.2)\n", best(loader) / best(script));
  std::remove(file.c_str());
  rmdir(dir.c_str());
  return allOk ? 0 : 1;
}
