// DOSBox run headless for the DOS tests: SDL's dummy video and audio drivers,
// a generated configuration that mounts a folder as C:, calls a batch file
// there and exits, and a time limit after which DOSBox is stopped.
#pragma once
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/spawn.h"

namespace dostest {

namespace fs = std::filesystem;

// The DOSBox program on the PATH; empty when there is none.
inline fs::path dosBoxProgram() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    fs::path candidate = fs::path(folders.substr(start, end - start)) / "dosbox";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

struct DosBoxSettings {
  std::string machine = "svga_s3";  // "hercules" for the monochrome adapter
  std::string cycles = "max";       // "fixed 20000" and the like for timings
  std::chrono::seconds limit{20};
};

struct DosBoxRun {
  bool finished = false;  // DOSBox ended by itself within the limit
  std::string printed;    // what it wrote to its output and errors
};

// Runs RUN.BAT of `drive` (a host folder, mounted as C:) in DOSBox. Its
// settings files go to `home`, a folder of the test's own, so that parallel
// runs do not share one.
inline DosBoxRun runDosBox(const fs::path& drive, const fs::path& home,
                           const DosBoxSettings& settings = {}) {
  fs::create_directories(home);
  fs::path conf = home / "dosbox.conf";
  harness::writeFile(conf,
                     "[sdl]\noutput=surface\n"
                     "[dosbox]\nmachine=" +
                         settings.machine +
                         "\n"
                         "[cpu]\ncycles=" +
                         settings.cycles +
                         "\n"
                         "[mixer]\nnosound=true\n"
                         "[autoexec]\nmount c \"" +
                         drive.string() + "\"\nc:\ncall RUN.BAT\nexit\n");
  std::vector<std::string> variables = harness::environmentWithoutPcSettings();
  variables.push_back("SDL_VIDEODRIVER=dummy");
  variables.push_back("SDL_AUDIODRIVER=dummy");
  variables.push_back("HOME=" + home.string());
  fs::path output = home / "dosbox.txt";
  DosBoxRun run;
  pid_t pid = harness::spawnProgram(
      {dosBoxProgram(), {"-conf", conf.string(), "-noconsole"}, variables, output, output, home});
  if (pid == 0) return run;
  auto deadline = std::chrono::steady_clock::now() + settings.limit;
  int raw = 0;
  for (;;) {
    if (waitpid(pid, &raw, WNOHANG) == pid) {
      run.finished = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.printed = harness::readFile(output);
  if (!run.finished)
    run.printed += "\n(DOSBox was stopped after " + std::to_string(settings.limit.count()) + " s)";
  return run;
}

}  // namespace dostest
