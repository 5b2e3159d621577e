// Programs in tmux panes on a private tmux server: sessions of a given size
// running a shell command, keys typed with send-keys, text pasted from a
// buffer, the pane read back with capture-pane and display-message. Whatever
// the panes started is ended when the fixture goes, also after a failed
// assertion.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/tmux_server.h"

namespace tmux_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long a test waits for a pane to show what it expects.
constexpr auto kPatience = 20s;

using harness::runCommand;
using harness::shellQuote;
using harness::splitLines;

// The processes of session `session` (everything started in a pane, which
// is the session of its terminal) that have not ended.
std::vector<pid_t> processesInSession(pid_t session);
// The state letter of /proc/PID/stat ('T' when stopped), 0 once it has gone.
char processState(pid_t pid);

// A fresh directory for a test's files, removed with the object.
class ScratchDirectory : public harness::ScratchFolder {
 public:
  ScratchDirectory() : ScratchFolder("pc-tmux-") {}
};

class TmuxPane {
 public:
  TmuxPane();
  // Ends everything the sessions started: the programs get SIGHUP while
  // their terminal still stands (a closing terminal would send SIGCONT as
  // well, which can upset a sanitizer's leak check at exit), then the server
  // goes, then whatever is left of the sessions is killed.
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // A tmux command on this server; its output and errors.
  std::string tmux(const std::string& args);

  // Opens session `session` of `columns` x `rows` running the shell command
  // line `command`. The first session opened is the one the other calls
  // address when they name none.
  void open(const std::string& command, int columns = 80, int rows = 25,
            const std::string& session = "pane");

  std::string capture(bool escapes = false, const std::string& session = "");
  // Rows `first` to `last` (from 0) of the pane.
  std::string captureRows(int first, int last, const std::string& session = "");
  // A display-message format, without its line end.
  std::string format(const std::string& f, const std::string& session = "");
  void sendKeys(const std::string& args, const std::string& session = "");
  // Pastes `text` as a terminal does, with bracketed paste when the program
  // asked for it and line feeds kept.
  void paste(const std::string& text, const std::string& session = "");
  void resize(int columns, int rows, const std::string& session = "");
  // The pane's first process: the shell that runs the command, leader of the
  // session everything in the pane runs in. 0 when there is no pane.
  pid_t panePid(const std::string& session = "");

  // How long until `ready` holds; nothing when it did not within `patience`.
  static std::optional<Clock::duration> timeUntil(const std::function<bool()>& ready,
                                                  Clock::duration patience,
                                                  Clock::duration poll = 20ms);
  static bool waitFor(const std::function<bool()>& ready, Clock::duration patience = kPatience);
  bool waitForText(const std::string& text, Clock::duration patience = kPatience,
                   const std::string& session = "");

  const std::string& socket() const { return server_.socket(); }

 private:
  std::string target(const std::string& session) const;
  void endEverything();

  harness::TmuxServer server_;
  std::vector<std::string> sessions_;
};

}  // namespace tmux_test
