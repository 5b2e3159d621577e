// How fast a child's output goes through the console onto the PC screen:
// 45 MB of coloured text lines, the same bytes then through tmux for
// comparison when tmux is installed. Prints the figures; judges nothing.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

class QuietFrontEnd : public pc::FrontEnd {
 public:
  void waitForKey(pc::Pc&) override {
    throw pc::MachineStop{pc::MachineStop::Reason::keysExhausted};
  }
  void pollKey(pc::Pc&, bool) override {}
  bool virtualClock() const override { return true; }
};

// Lines of 20-79 printable characters, now and then a colour change or a
// UTF-8 box character, as a build log or a directory listing looks.
std::string makeOutput(size_t bytes) {
  std::string out;
  out.reserve(bytes + 256);
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
  while (out.size() < bytes) {
    if (next() % 8 == 0) out += "\x1b[" + std::to_string(31 + next() % 7) + "m";
    size_t length = 20 + next() % 60;
    for (size_t i = 0; i < length; ++i) {
      if (next() % 50 == 0) {
        out += "\xe2\x94\x80";
      } else {
        out.push_back(char(' ' + next() % 95));
      }
    }
    if (next() % 8 == 0) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? size_t(std::atoi(argv[1])) : 45;
  std::string output = makeOutput(megabytes * 1000 * 1000);
  double mb = double(output.size()) / 1e6;

  pc::Settings settings;
  QuietFrontEnd frontEnd;
  pc::Pc machine(settings, frontEnd);
  pc::Console console(machine);
  auto start = std::chrono::steady_clock::now();
  constexpr size_t kChunk = 4096;  // as a pseudo-terminal read hands it over
  for (size_t at = 0; at < output.size(); at += kChunk)
    console.write(std::string_view(output).substr(at, kChunk));
  double consoleSeconds = seconds(std::chrono::steady_clock::now() - start);
  std::printf("console: %.1f MB in %.2f s, %.1f MB/s\n", mb, consoleSeconds, mb / consoleSeconds);

  if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
    std::printf("tmux: not installed\n");
    return 0;
  }
  std::string file = "/tmp/console_bench_" + std::to_string(getpid()) + ".txt";
  std::ofstream(file, std::ios::binary) << output;
  std::string socket = "console-bench-" + std::to_string(getpid());
  std::string run = "tmux -L " + socket + " -f /dev/null new-session -d -x 80 -y 25 'cat " + file +
                    "; tmux -L " + socket + " wait-for -S done' && tmux -L " + socket +
                    " wait-for done";
  start = std::chrono::steady_clock::now();
  int status = std::system(run.c_str());
  double tmuxSeconds = seconds(std::chrono::steady_clock::now() - start);
  std::remove(file.c_str());
  if (status != 0) {
    std::printf("tmux: could not be run (status %d)\n", status);
    return 0;
  }
  std::printf("tmux:    %.1f MB in %.2f s, %.1f MB/s\n", mb, tmuxSeconds, mb / tmuxSeconds);
  std::printf("console / tmux time: %.2f\n", consoleSeconds / tmuxSeconds);
  return 0;
}
