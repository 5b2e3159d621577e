// How fast quillo compiles a large help source from the DOS command line, and
// how much memory it takes, against makeinfo on the same document in Texinfo.
// A generator writes 250 categories of 8 pages of 20 text lines of 7 words,
// every fifth line with a link to a random category, once as help source and
// once as Texinfo. quillo runs as a process, headless, with /D; makeinfo runs
// with --no-split. Prints the best time of each, the ratio and quillo's peak
// resident size (ru_maxrss of the child).
//
//   bench_quillo_compile [runs] [path of quillo] [keep]
//
// With "keep" the scratch directory (source and help file) is left behind and
// its path printed, so that the help file can be compared between builds.
//
// Goals: at least 100 times faster than makeinfo; at most 8 MiB resident.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/help_corpus.h"

// main makes one scratch directory, has writeDocument fill it with both sources, and gives each
// compiler's command line to best, which repeats runProcess and keeps the fastest Run. The
// children start in the scratch directory, so the command lines name bare files. A run counts only
// when it exits with 0 and its output file exists afterwards. A compiler that is absent or fails
// leaves an empty optional, and the goals that depend on it are printed as "not measured". Missed
// goals do not change the exit status.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using help_corpus::categoryName;
using help_corpus::kCategories;
using help_corpus::kLinesPerPage;
using help_corpus::kLinkEvery;
using help_corpus::kPagesPerCategory;
using help_corpus::kWordCount;
using help_corpus::kWords;
using help_corpus::kWordsPerLine;
constexpr double kSpeedGoal = 100.0;
constexpr double kMemoryGoalMiB = 8.0;

// One document, written in both languages from the same random sequence.
struct Document {
  uint64_t helpBytes = 0, texinfoBytes = 0;
  // Counts the category and page headings and the text lines of the help source, not the extra
  // menu and node lines of the Texinfo: 250 * 8 * (1 + 20) = 42000.
  long lines = 0;
};

// Writes both files in step, so each random draw serves both and they carry the same words and
// links. The fixed seed repeats the text from run to run.
Document writeDocument(const fs::path& helpSource, const fs::path& texinfo) {
  std::ofstream hls(helpSource, std::ios::binary), texi(texinfo, std::ios::binary);
  std::mt19937 random(help_corpus::kSeed);
  // Both bounds are inclusive: the last word index is kWordCount - 1, and targets run from 1 as
  // the category loop does.
  std::uniform_int_distribution<size_t> word(0, kWordCount - 1);
  std::uniform_int_distribution<int> target(1, kCategories);
  Document doc;

  texi << "\\input texinfo\n@setfilename bench.info\n@settitle Benchmark\n\n"
       << "@node Top\n@top Benchmark\n\n@menu\n";
  // An entry ending in "::" is itself the node name, so it must match the @node line written
  // further down.
  for (int c = 1; c <= kCategories; ++c) texi << "* " << categoryName(c) << "::\n";
  texi << "@end menu\n";

  for (int c = 1; c <= kCategories; ++c) {
    const std::string name = categoryName(c);
    for (int p = 1; p <= kPagesPerCategory; ++p) {
      // The first page comes with its category line; only pages from 2 on get a !PAGE line, which
      // is why the chapter menu also starts at 2.
      if (p == 1) {
        hls << "!CATEGORY=" << name << " \"Category " << c << "\"\r\n";
        texi << "\n@node " << name << "\n@chapter Category " << c << "\n\n@menu\n";
        for (int q = 2; q <= kPagesPerCategory; ++q) texi << "* " << name << " P" << q << "::\n";
        texi << "@end menu\n\n";
      } else {
        hls << "!PAGE " << p << " \"Category " << c << ", page " << p << "\"\r\n";
        texi << "\n@node " << name << " P" << p << "\n@section Page " << p << "\n\n";
      }
      ++doc.lines;
      for (int l = 1; l <= kLinesPerPage; ++l) {
        std::string help, tex;
        for (int w = 0; w < kWordsPerLine; ++w) {
          const char* text = kWords[word(random)];
          const char* gap = w ? " " : "";
          if (w == kWordsPerLine - 1 && l % kLinkEvery == 0) {
            std::string to = categoryName(target(random));
            help += std::string(gap) + "~(" + to + ")" + text + "~";
            tex += std::string(gap) + "@ref{" + to + "," + text + "}";
          } else {
            help += std::string(gap) + text;
            tex += std::string(gap) + text;
          }
        }
        hls << help << "\r\n";
        texi << tex << "\n";
        ++doc.lines;
      }
    }
  }
  texi << "\n@bye\n";
  // Both streams are still open here; without the flush, file_size would miss the bytes left in
  // their buffers.
  hls.flush();
  texi.flush();
  doc.helpBytes = fs::file_size(helpSource);
  doc.texinfoBytes = fs::file_size(texinfo);
  return doc;
}

// When started is false the other fields keep their defaults and mean nothing.
struct Run {
  bool started = false;
  int status = -1;
  double seconds = 0;
  long maxRssKiB = 0;
};

// Runs a program with extra environment variables, output to /dev/null.
Run runProcess(const std::vector<std::string>& words, const std::vector<std::string>& extraEnv,
               const fs::path& directory) {
  // The caller's own PCHOST_ settings are left out, so that they cannot change what is measured; a
  // run gets only those in extraEnv.
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "PCHOST_", 7) != 0) variables.push_back(*e);
  variables.insert(variables.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> argvText = words;
  // Pointers are collected only once the string vectors are complete: a later push_back could move
  // the strings and leave the pointers dangling. Both arrays must end in a null pointer.
  std::vector<char*> argv, envp;
  for (auto& w : argvText) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::error_code ignored;
  fs::path before = fs::current_path(ignored);
  // The child inherits the current directory at the spawn, so it is switched for that moment and
  // put back below. It belongs to the whole process, so no other thread may rely on it meanwhile.
  fs::current_path(directory, ignored);

  Run run;
  // Started before the spawn and read after the wait, so the time includes process creation and
  // loading.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // Returns an error number instead of setting errno; a name without a slash, such as makeinfo, is
  // looked up in PATH.
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  fs::current_path(before, ignored);
  if (failed) return run;
  run.started = true;
  int raw = 0;
  struct rusage usage {};
  // A signal may interrupt the wait, which is then repeated. wait4 reports the usage of this
  // child, where RUSAGE_CHILDREN would give the largest resident size among all children so far.
  while (wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Death by a signal is reported as a shell does: signal 11 gives 139.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.maxRssKiB = usage.ru_maxrss;
  return run;
}

// The best of `runs`; nothing when a run failed to start or to succeed.
std::optional<Run> best(int runs, const std::vector<std::string>& words,
                        const std::vector<std::string>& env, const fs::path& directory,
                        const fs::path& output, const char* label) {
  std::optional<Run> fastest;
  for (int i = 0; i < runs; ++i) {
    std::error_code ignored;
    // Removed before each run, or a file from the previous run would pass the check for output
    // below.
    fs::remove(output, ignored);
    Run run = runProcess(words, env, directory);
    if (!run.started) {
      std::printf("%-22s cannot be started\n", label);
      return std::nullopt;
    }
    if (run.status != 0 || !fs::exists(output)) {
      std::printf("%-22s failed (exit status %d, %s)\n", label, run.status,
                  fs::exists(output) ? "output written" : "no output");
      return std::nullopt;
    }
    // The whole Run is kept, so the memory printed later is that of the fastest run, not the
    // highest of all.
    if (!fastest || run.seconds < fastest->seconds) fastest = run;
  }
  return fastest;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t at = 0;
  // The <= lets a trailing empty entry be tried: for "/bin:" the second round starts at 5, the
  // length, and takes an empty string. An empty entry yields the bare program name, thus the
  // current directory, as PATH defines it.
  while (at <= dirs.size()) {
    size_t colon = dirs.find(':', at);
    if (colon == std::string::npos) colon = dirs.size();
    fs::path candidate = fs::path(dirs.substr(at, colon - at)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    at = colon + 1;
  }
  return false;
}

// If the link cannot be read, the result is the relative path "quillo".
fs::path quilloNextToThis() {
  std::error_code ignored;
  fs::path self = fs::read_symlink("/proc/self/exe", ignored);
  return self.parent_path() / "quillo";
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 from atoi and so one run; best needs at least one to return
  // a result.
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  fs::path quillo = argc > 2 ? fs::path(argv[2]) : quilloNextToThis();
  if (!fs::exists(quillo)) {
    std::printf("quillo not found at %s\n", quillo.c_str());
    return 1;
  }
  // mkdtemp replaces the X's in place, so this has to be a writable array.
  char dirTemplate[] = "/tmp/quillo-bench-XXXXXX";
  if (!mkdtemp(dirTemplate)) {
    std::printf("cannot make a scratch directory\n");
    return 1;
  }
  const fs::path dir = dirTemplate;
  Document doc = writeDocument(dir / "BENCH.HLS", dir / "bench.texi");
  std::printf(
      "document: %d categories, %d pages, %ld lines; help source %.2f MB, Texinfo %.2f MB\n",
      kCategories, kCategories * kPagesPerCategory, doc.lines, doc.helpBytes / 1e6,
      doc.texinfoBytes / 1e6);

  // The scratch directory is both the working directory and drive C:. The output is looked for in
  // lower case, which matters on a case-sensitive file system.
  std::optional<Run> help = best(runs, {quillo.string(), "BENCH.HLS", "/D"},
                                 {"PCHOST_DISPLAY=headless", "PCHOST_DRIVE_C=" + dir.string()}, dir,
                                 dir / "bench.hlp", "quillo /D");
  std::optional<Run> info;
  if (onPath("makeinfo"))
    info = best(runs, {"makeinfo", "--no-split", "-o", "bench.info", "bench.texi"}, {}, dir,
                dir / "bench.info", "makeinfo --no-split");
  else
    std::printf("makeinfo not found: install Debian's texinfo package to compare; skipped\n");

  std::string speed = "not measured", memory = "not measured";
  if (help) {
    // ru_maxrss is in KiB on Linux, so 8192 gives 8.0 MiB, which still meets the goal.
    double mib = help->maxRssKiB / 1024.0;
    std::printf("quillo /D             %8.3f s   peak resident %.1f MiB\n", help->seconds, mib);
    std::printf("help file             %.2f MB\n", fs::file_size(dir / "bench.hlp") / 1e6);
    memory = mib <= kMemoryGoalMiB ? "met" : "not met";
  }
  if (info) {
    std::printf("makeinfo --no-split   %8.3f s   peak resident %.1f MiB\n", info->seconds,
                info->maxRssKiB / 1024.0);
    // The ratio needs both results; for example, 2 s against 0.01 s gives 200.
    if (help) {
      double ratio = info->seconds / help->seconds;
      std::printf("ratio                 %8.1f times faster\n", ratio);
      speed = ratio >= kSpeedGoal ? "met" : "not met";
    }
  }
  std::printf(
      "best of %d run%s; speed goal (at least %.0f times faster): %s; memory goal (at "
      "most %.0f MiB): %s\n",
      runs, runs == 1 ? "" : "s", kSpeedGoal, speed.c_str(), kMemoryGoalMiB, memory.c_str());
  if (argc > 3 && std::strcmp(argv[3], "keep") == 0) {
    std::printf("kept %s\n", dir.c_str());
    return 0;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
