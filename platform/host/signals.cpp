/*
 * Records signals as flags and wakes event loops through a pipe. A loop polls wakeFd(), calls
 * drain() and then asks the take functions; in that order a signal arriving after the drain leaves
 * a byte for the next poll. install() has to come first, since wakeFd() is -1 until then.
 */
#include "platform/host/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host/tty.h"

namespace pc::signals {

namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t termination = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t childEnded = 0;
volatile sig_atomic_t resumed = 0;

void wake() {
  if (pipeFds[1] >= 0) {
    char b = 1;
    // When the pipe is full the write fails at no loss: the bytes in it already keep wakeFd()
    // readable.
    [[maybe_unused]] ssize_t n = write(pipeFds[1], &b, 1);
  }
}

void onSignal(int sig) {
  // The interrupted code may be about to read errno, which the write in wake() can change.
  int saved = errno;
  switch (sig) {
    case SIGWINCH:
      resized = 1;
      break;
    case SIGCHLD:
      childEnded = 1;
      break;
    case SIGCONT:
      resumed = 1;
      break;
    default:
      termination = sig;
      break;
  }
  wake();
  errno = saved;
}

void installHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

// Stops the process as SIGTSTP's default action does, with the terminal as
// the shell expects it meanwhile. Everything here is async-signal-safe.
void onSuspend(int) {
  int saved = errno;
  // Asked before giveBack() clears it, so that a process that did not hold the terminal does not
  // seize it afterwards.
  bool hadTerminal = tty::takenOver();
  tty::giveBack();
  installHandler(SIGTSTP, SIG_DFL);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);  // blocked while this handler runs: pending until unblocked
  sigprocmask(SIG_UNBLOCK, &tstp, &before);
  // Stopped here until SIGCONT.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  // Without this the next SIGTSTP would stop the process with the terminal still taken over.
  installHandler(SIGTSTP, onSuspend);
  if (hadTerminal) tty::takeBack();
  resumed = 1;
  wake();
  errno = saved;
}

}  // namespace

void install() {
  if (pipeFds[0] >= 0) return;
  // Without a pipe both ends stay -1 and wake() writes nothing, but the flags are still set.
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCHLD, SIGCONT})
    installHandler(sig, onSignal);
  installHandler(SIGTSTP, onSuspend);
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

bool takeResumed() {
  bool r = resumed;
  resumed = 0;
  return r;
}

}  // namespace pc::signals
