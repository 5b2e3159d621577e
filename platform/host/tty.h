// The controlling terminal: raw mode, its size, writes that never block, and
// giving it back on every way out (a call, exit, and the fatal signals that
// can be caught).
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace pc::tty {

struct Size {
  int rows = 0, columns = 0;
};
std::optional<Size> windowSize(int fd);

// Puts the terminal on `inFd` in raw mode (no echo, no line editing, no
// signal keys, no flow control, no output processing) and remembers how to
// give it back: its settings, and `restoreSequence` (at most 255 bytes) to
// write to `outFd`. From now on exit and SIGSEGV, SIGBUS, SIGFPE and SIGABRT
// give it back too. Returns false when `inFd` is no terminal (the sequence
// is still written on the way out). `takeSequence` (at most 255 bytes) is
// what takeBack() writes when it takes the terminal over again.
bool takeOver(int inFd, int outFd, std::string_view restoreSequence,
              std::string_view takeSequence = {});
// Writes the restore sequence and puts the settings back; async-signal-safe;
// does nothing when the terminal is not taken over.
void giveBack();
bool takenOver();
// After a giveBack(): raw mode and the take sequence again, as takeOver() left
// the terminal; async-signal-safe; does nothing unless takeOver() was called.
void takeBack();

// Reads what the descriptor has now: the byte count, 0 when nothing is there
// (or a signal came first), -1 when it is closed or failed.
long readSome(int fd, char* buffer, size_t n);
// Writes what the descriptor takes now without waiting; returns the number
// of bytes written, or -1 when the descriptor failed (not when it is full).
long writeSome(int fd, std::string_view data);
// Writes everything, waiting at most `timeoutMs` in all; false if it could not.
bool writeAll(int fd, std::string_view data, int timeoutMs);

}  // namespace pc::tty
