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

#include "platform/host/headless_frontend.h"
#include "platform/host/child_process.h"
#include "platform/pc.h"

namespace {

constexpr int kLines = 800000;
constexpr int kWordsPerLine = 10;

std::string writeText(const std::string& path, std::string& lastLine) {
  // About 4.6 letters a word on average: 56 bytes a line, 45 MB in all.
  static const char* const kWords[] = {
      "the",      "quick", "brown", "fox",  "jumps", "over", "lazy",    "dog",       "screen",
      "memory",   "page",  "line",  "cell", "byte",  "word", "video",   "mode",      "cursor",
      "keyboard", "ring",  "port",  "tone", "help",  "file", "index",   "frame",     "window",
      "menu",     "album", "disk",  "of",   "to",    "and",  "printer", "attribute", "terminal"};
  constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
  std::ofstream out(path, std::ios::binary);
  uint32_t seed = 12345;
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    line.clear();
    for (int w = 0; w < kWordsPerLine; ++w) {
      seed = seed * 1103515245u + 12345u;
      if (w) line.push_back(' ');
      line += kWords[(seed >> 16) % kWordCount];
    }
    out << line << '\n';
  }
  lastLine = line;
  return path;
}

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

template <typename F>
double timed(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return seconds(std::chrono::steady_clock::now() - start);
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
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // "console" as the second argument runs the console alone (for profiling).
  bool consoleOnly = argc > 2 && std::string(argv[2]) == "console";
  std::string dir = "/tmp/pchost-bench-XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string lastLine;
  std::string file = writeText(dir + "/text.txt", lastLine);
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
