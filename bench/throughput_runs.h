// What the throughput benchmarks share: about 45 MB of text lines, timing,
// the same text through tmux (detached, 80 x 25) and through script(1), and
// printing the runs.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/harness/tmux_server.h"

namespace throughput {

constexpr int kLines = 800000;
constexpr int kWordsPerLine = 10;

// Lines of ten words from a fixed list, about 56 bytes a line; returns the
// last line, to check the screen with afterwards.
inline std::string writeText(const std::string& path) {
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
  return line;
}

template <typename F>
double timed(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A row of the colour text screen, without its trailing blanks.
inline std::string screenRow(pc::Pc& machine, int row) {
  std::string s;
  for (int c = 0; c < 80; ++c)
    s.push_back(char(machine.memory().byte(0xB800, uint16_t(row * 160 + c * 2))));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

inline double throughTmux(const std::string& file, const std::string& socket) {
  harness::TmuxServer server(socket);
  return timed([&] {
    std::string cat = "cat " + file + "; " + server.command() + " wait-for -S done";
    std::string failed = server.tmux("new-session -d -x 80 -y 25 " + harness::shellQuote(cat));
    if (failed.empty()) failed = server.tmux("wait-for done");
    if (!failed.empty()) std::fprintf(stderr, "tmux run failed: %s", failed.c_str());
  });
}

inline double throughScript(const std::string& file) {
  return timed([&] {
    std::string cmd = "script -q -c 'cat " + file + "' /dev/null </dev/null >/dev/null";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "script run failed\n");
  });
}

inline double best(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

inline void printRuns(const char* name, const std::vector<double>& v) {
  std::printf("%-8s", name);
  for (double t : v) std::printf(" %7.3f s", t);
  std::printf("   best %7.3f s\n", best(v));
}

}  // namespace throughput
