// Host signals turned into events: the handlers only set flags and write a
// byte to a self-pipe, which event loops watch with poll(). SIGTSTP is the
// exception: its handler gives the terminal back (as on exit), stops the
// process, and takes the terminal over again when it goes on.
#pragma once

namespace pc::signals {

// Installs handlers for SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCHLD, SIGTSTP and
// SIGCONT, and ignores SIGPIPE. Safe to call more than once.
void install();
// Readable whenever a signal has arrived since the last drain().
int wakeFd();
void drain();
// The termination signal (SIGINT, SIGTERM or SIGHUP) that arrived, or 0; clears it.
int takeTermination();
// A resize (SIGWINCH) arrived; clears it.
bool takeResize();
// A child ended (SIGCHLD); clears it.
bool takeChild();
// The process went on after a stop (SIGCONT): what the terminal shows is
// unknown, and its size may have changed; clears it.
bool takeResumed();

}  // namespace pc::signals
