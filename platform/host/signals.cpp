#include "platform/host/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace pc::signals {

namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t termination = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t childEnded = 0;

void onSignal(int sig) {
  int saved = errno;
  switch (sig) {
    case SIGWINCH:
      resized = 1;
      break;
    case SIGCHLD:
      childEnded = 1;
      break;
    default:
      termination = sig;
      break;
  }
  if (pipeFds[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = write(pipeFds[1], &b, 1);
  }
  errno = saved;
}

}  // namespace

void install() {
  if (pipeFds[0] >= 0) return;
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCHLD}) sigaction(sig, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int wakeFd() {
  return pipeFds[0];
}

void drain() {
  char buf[64];
  if (pipeFds[0] >= 0)
    while (read(pipeFds[0], buf, sizeof buf) > 0) {
    }
}

int takeTermination() {
  int sig = termination;
  termination = 0;
  return sig;
}

bool takeResize() {
  bool r = resized;
  resized = 0;
  return r;
}

bool takeChild() {
  bool r = childEnded;
  childEnded = 0;
  return r;
}

}  // namespace pc::signals
