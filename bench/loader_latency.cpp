// How soon a command's effect reaches the terminal: build/mirtax runs in
// child mode on a pseudo-terminal that this program reads, as a user's
// terminal would. The child (this program again, "child") waits for a key,
// writes a CLEAR command that recolours the whole screen and asks for the
// cursor position (the answer comes once everything before it has been
// done); it reports when it wrote the command and when the answer came. The
// terminal side notes when the first bytes of the update arrive. Prints the
// figures: update seen after the command was written, and after the PC was
// done (the answer). The goal is at most 5 ms after the PC is done.
//
//   bench_loader_latency [rounds]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kFifoVariable = "MIRTAX_LATENCY_FIFO";
constexpr int kGapMs = 60;         // between rounds, as a user types
constexpr int kPatienceMs = 3000;  // for one round

int64_t nowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Report {
  int64_t written = 0;  // the command went to the terminal
  int64_t done = 0;     // the cursor position answer came back
};

bool writeAll(int fd, const std::string& s) {
  size_t at = 0;
  while (at < s.size()) {
    ssize_t n = write(fd, s.data() + at, s.size() - at);
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

// --- The child, under the loader ---

int runChild() {
  const char* fifo = std::getenv(kFifoVariable);
  if (!fifo) return 2;
  int report = open(fifo, O_WRONLY);
  if (report < 0) return 2;
  termios t{};
  tcgetattr(0, &t);
  cfmakeraw(&t);
  tcsetattr(0, TCSANOW, &t);
  Report ready{};
  if (write(report, &ready, sizeof ready) != sizeof ready) return 2;
  for (int colour = 1;; colour = colour % 6 + 1) {
    char key = 0;
    if (read(0, &key, 1) != 1 || key == 'q') break;
    Report r;
    r.written = nowNs();
    writeAll(1,
             "\xFF\xFF"
             "CLEAR 0,0,24,79," +
                 std::to_string(colour) + "/\x1b[6n");
    for (char c = 0; c != 'R';)
      if (read(0, &c, 1) != 1) return 3;
    r.done = nowNs();
    if (write(report, &r, sizeof r) != sizeof r) return 2;
  }
  close(report);
  return 0;
}

// --- The terminal side ---

std::string ownDirectory() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, size_t(n));
  return p.substr(0, p.rfind('/'));
}

// Reads what is there; returns false when the terminal has closed.
bool drain(int master, int waitMs) {
  char buf[65536];
  pollfd p{master, POLLIN, 0};
  while (poll(&p, 1, waitMs) > 0) {
    if (read(master, buf, sizeof buf) <= 0) return false;
  }
  return true;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

void print(const char* what, const std::vector<double>& ms) {
  std::printf("%-38s median %6.2f ms   90%% %6.2f ms   max %6.2f ms\n", what, percentile(ms, 0.5),
              percentile(ms, 0.9), percentile(ms, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "child") == 0) return runChild();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const std::string dir = ownDirectory();
  const std::string mirtax = dir + "/mirtax";
  if (access(mirtax.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no %s\n", mirtax.c_str());
    return 1;
  }
  std::string fifo = "/tmp/mirtax-latency-" + std::to_string(getpid());
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    std::perror("mkfifo");
    return 1;
  }
  int reports = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);

  winsize size{25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv(kFifoVariable, fifo.c_str(), 1);
    setenv("PCHOST_DISPLAY", "terminal", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("PCHOST_DRIVE_C");
    execl(mirtax.c_str(), mirtax.c_str(), "/C=\"./bench_loader_latency child\"", nullptr);
    _exit(127);
  }

  std::vector<double> afterWritten, afterDone;
  bool ok = true;
  auto readReport = [&](Report& r, int waitMs) {
    pollfd p{reports, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    return read(reports, &r, sizeof r) == ssize_t(sizeof r);
  };
  Report ready;
  // The first report says the child is there; until then keep the terminal read.
  for (int waited = 0; !readReport(ready, 0); waited += 10) {
    if (waited > kPatienceMs || !drain(master, 10)) {
      std::fprintf(stderr, "the child did not start\n");
      ok = false;
      break;
    }
  }
  for (int round = 0; ok && round < rounds; ++round) {
    drain(master, kGapMs);
    if (!writeAll(master, "k")) {
      ok = false;
      break;
    }
    int64_t seen = 0, started = nowNs();
    Report r;
    bool reported = false;
    char buf[65536];
    while (!(seen && reported) && nowNs() - started < int64_t(kPatienceMs) * 1000000) {
      pollfd fds[2] = {{master, POLLIN, 0}, {reports, POLLIN, 0}};
      if (poll(fds, 2, 50) <= 0) continue;
      if (fds[0].revents) {
        if (read(master, buf, sizeof buf) <= 0) break;
        if (!seen) seen = nowNs();
      }
      if (fds[1].revents & POLLIN) reported = readReport(r, 0);
    }
    if (!seen || !reported) {
      std::fprintf(stderr, "round %d: %s\n", round, seen ? "no report" : "no update seen");
      ok = false;
      break;
    }
    afterWritten.push_back(double(seen - r.written) / 1e6);
    afterDone.push_back(double(seen - r.done) / 1e6);
  }
  writeAll(master, "q");
  for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) drain(master, 10);
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  close(master);
  close(reports);
  std::remove(fifo.c_str());

  std::printf(
      "%zu rounds: a CLEAR command recolours the screen; the terminal's first bytes of it\n",
      afterWritten.size());
  print("after the command was written:", afterWritten);
  print("after the PC was done (DSR answer):", afterDone);
  std::printf("goal: at most 5 ms after the PC was done\n");
  return ok ? 0 : 1;
}
