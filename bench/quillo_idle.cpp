// How much of a core the workbench takes while it waits for the user: quillo
// runs in the terminal front end on a pseudo-terminal with a small help
// source in its editor, nobody types, and after a second of start-up its CPU
// time over ten seconds is read from /proc. Its output is read and dropped,
// as a terminal would.
//
//   bench_quillo_idle [seconds] [path of quillo]
//
// Goal: under 2% of one core.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path quilloNextToThis() {
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored).parent_path() / "quillo";
}

// User and system time of a process so far, in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Reads and drops the terminal output for `seconds`.
void drain(int master, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got < 0 && errno != EINTR && errno != EAGAIN) return;  // the program has gone
    if (got == 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const fs::path quillo = fs::absolute(argc > 2 ? fs::path(argv[2]) : quilloNextToThis());
  if (!fs::exists(quillo)) {
    std::printf("quillo not found at %s\n", quillo.c_str());
    return 1;
  }
  char dirTemplate[] = "/tmp/quillo-idle-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const fs::path dir = dirTemplate;
  std::ofstream(dir / "IDLE.HLS") << "!CATEGORY=A \"A\"\r\n Some text to look at.\r\n";

  winsize size{25, 80, 0, 0};
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return 1;
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    setenv("PCHOST_DISPLAY", "terminal", 1);
    setenv("PCHOST_DRIVE_C", dir.c_str(), 1);
    unsetenv("PCHOST_KEYS");
    unsetenv("PCHOST_DUMP");
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(quillo.c_str(), "quillo", "IDLE.HLS", static_cast<char*>(nullptr));
    _exit(127);
  }
  drain(master, 1.0);
  const long before = cpuTicks(pid);
  const auto start = std::chrono::steady_clock::now();
  drain(master, seconds);
  const long after = cpuTicks(pid);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (before < 0 || after < 0) {
    std::printf("could not read the CPU time of quillo\n");
    return 1;
  }
  const double used = double(after - before) / double(sysconf(_SC_CLK_TCK));
  std::printf(
      "quillo idle in the editor for %.1f s: %.3f s of CPU, %.2f%% of a core (goal < 2%%)\n",
      elapsed, used, 100.0 * used / elapsed);
  return 0;
}
