#include "platform/host/child_pty.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace pc {

namespace {

constexpr unsigned short kRows = 25, kColumns = 80;
constexpr int kExecErrorFd = 3;  // in the child, closed by exec when it succeeds

std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> p;
  p.reserve(strings.size() + 1);
  for (const std::string& s : strings) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

// Everything from `first` up, without depending on close_range being there.
void closeFrom(int first) {
  if (close_range(unsigned(first), ~0u, 0) == 0) return;
  long max = sysconf(_SC_OPEN_MAX);
  if (max < 0 || max > 65536) max = 65536;
  for (int fd = first; fd < max; ++fd) close(fd);
}

[[noreturn]] void failInChild(int error) {
  [[maybe_unused]] ssize_t n = write(kExecErrorFd, &error, sizeof error);
  _exit(127);
}

// Runs in the forked child: its standard descriptors are the terminal already.
[[noreturn]] void execInChild(int errorPipe, char* const* argv, char* const* envp,
                              const char* directory) {
  if (errorPipe != kExecErrorFd) {
    dup2(errorPipe, kExecErrorFd);
    close(errorPipe);
  }
  fcntl(kExecErrorFd, F_SETFD, FD_CLOEXEC);
  closeFrom(kExecErrorFd + 1);

  // Signals as a fresh process has them: the PC ignores SIGPIPE and may block some.
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  // Input arrives as UTF-8, so that line editing erases whole characters.
  termios t{};
  if (tcgetattr(0, &t) == 0) {
    t.c_iflag |= IUTF8;
    tcsetattr(0, TCSANOW, &t);
  }

  if (*directory && chdir(directory) != 0) failInChild(errno);
  execvpe(argv[0], argv, envp);
  failInChild(errno);
}

}  // namespace

std::unique_ptr<PtyChild> PtyChild::start(const std::vector<std::string>& argv,
                                          const std::string& directory,
                                          const std::vector<std::string>& environment) {
  if (argv.empty()) return nullptr;
  std::vector<char*> args = pointers(argv);
  std::vector<char*> envp = pointers(environment);

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return nullptr;
  winsize size{kRows, kColumns, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) execInChild(errorPipe[1], args.data(), envp.data(), directory.c_str());
  close(errorPipe[1]);
  if (pid < 0) {
    close(errorPipe[0]);
    return nullptr;
  }

  // The pipe closes at a successful exec; an error number arrives otherwise.
  int error = 0;
  ssize_t n;
  do {
    n = read(errorPipe[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  close(errorPipe[0]);

  std::unique_ptr<PtyChild> child(new PtyChild(pid, master));
  if (n > 0) {
    child->kill();
    return nullptr;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return child;
}

PtyChild::~PtyChild() {
  if (!ended_) kill();
  if (master_ >= 0) close(master_);
  ::kill(-pid_, SIGHUP);
}

void PtyChild::send(std::string_view bytes) {
  if (master_ < 0) return;
  input_.append(bytes);
  flushInput();
}

void PtyChild::flushInput() {
  while (!input_.empty()) {
    ssize_t n = write(master_, input_.data(), input_.size());
    if (n > 0) {
      input_.erase(0, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    input_.clear();  // the terminal is gone
  }
}

PtyChild::ReadResult PtyChild::readOutput(char* buffer, size_t size, size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = read(master_, buffer, size);
    if (n > 0) {
      got = size_t(n);
      return ReadResult::data;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return ReadResult::nothing;
    return ReadResult::hungUp;  // EOF, or EIO once no process holds the terminal
  }
}

void PtyChild::collect(int waitStatus) {
  ended_ = true;
  if (WIFEXITED(waitStatus))
    status_ = WEXITSTATUS(waitStatus);
  else if (WIFSIGNALED(waitStatus))
    status_ = 128 + WTERMSIG(waitStatus);
}

bool PtyChild::reap() {
  if (ended_) return true;
  int waitStatus = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &waitStatus, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) collect(waitStatus);
  return ended_;
}

void PtyChild::kill() {
  if (ended_) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);  // in case it left its group
  int waitStatus = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &waitStatus, 0);
  } while (r < 0 && errno == EINTR);
  if (r == pid_)
    collect(waitStatus);
  else
    ended_ = true;  // not ours to wait for any more
}

bool PtyChild::foregroundBusy() const {
  pid_t group = tcgetpgrp(master_);
  if (group <= 0) return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (command) state ppid pgrp ...": the command may hold blanks and
    // parentheses, so the fields are counted from the last ')'.
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) continue;
    char state = stat[close + 2];
    char* end = nullptr;
    const char* fields = stat.c_str() + close + 3;
    std::strtol(fields, &end, 10);  // ppid
    long processGroup = std::strtol(end, &end, 10);
    if (processGroup == group && (state == 'R' || state == 'D')) return true;
  }
  return false;
}

}  // namespace pc
