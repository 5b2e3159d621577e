/*
 * Runs programs in tmux sessions on a private server and uses /proc to find and end the processes
 * they start. open() records each session name; the other calls resolve theirs through target()
 * and send a command line to server_. Waiting is done by polling a predicate against a steady
 * clock. Teardown asks tmux for the pane pids before it kills the server, since they double as the
 * session ids that the /proc scans look for.
 */
#include "tests/tmux/tmux_pane.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tmux_test {

namespace {

// How long the programs in a pane get to end on SIGHUP before they are killed.
constexpr auto kEndPatience = 10s;

// The text of /proc/PID/stat, empty once the process has gone (reading it
// then fails, which a stream would throw for).
std::string procStat(const std::string& pid) {
  std::string text;
  int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY);
  if (fd < 0) return text;
  char buf[1024];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(fd);
  // n is 0 at the end of the file and negative on an error, so text read before a failure is
  // dropped and not returned as a cut-off record.
  return n < 0 ? std::string() : text;
}

}  // namespace

// Read from /proc; zombies have ended (their parent will reap them).
std::vector<pid_t> processesInSession(pid_t session) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    char* digitsEnd = nullptr;
    long pid = std::strtol(entry->d_name, &digitsEnd, 10);
    if (pid <= 0 || *digitsEnd) continue;
    std::string stat = procStat(entry->d_name);
    // The command name stands in parentheses and may hold spaces or a ')' itself, so the fields
    // are counted from the last one: "12 (a) b) S 1 12 12" leaves "S 1 12 12".
    size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 2 >= stat.size()) continue;
    std::istringstream fields(stat.substr(end + 2));
    char state = 0;
    long parent = 0, group = 0, sid = 0;
    if (fields >> state >> parent >> group >> sid && sid == session && state != 'Z')
      found.push_back(pid_t(pid));
  }
  closedir(proc);
  return found;
}

char processState(pid_t pid) {
  std::string stat = procStat(std::to_string(pid));
  size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

namespace {

std::string freshSocketName() {
  static int counter = 0;
  // The pid keeps test processes that run side by side apart, the counter the panes within one
  // process.
  return "pchost-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

TmuxPane::TmuxPane() : server_(freshSocketName()) {}

TmuxPane::~TmuxPane() {
  endEverything();
}

void TmuxPane::endEverything() {
  std::vector<pid_t> leaders;
  // A pid of 0 has to be left out: as a session id it would match processes that belong to no
  // session, such as kernel threads.
  for (const std::string& session : sessions_)
    if (pid_t leader = panePid(session); leader > 0) leaders.push_back(leader);
  auto onlyLeadersLeft = [&] {
    for (pid_t leader : leaders)
      for (pid_t pid : processesInSession(leader))
        if (pid != leader) return false;
    return true;
  };
  for (pid_t leader : leaders)
    for (pid_t pid : processesInSession(leader)) {
      if (pid == leader) continue;  // the pane's shell, or the sleep it became
      kill(pid, SIGHUP);
      // A stopped process acts on SIGHUP only once it is continued; without this it would use up
      // the whole patience below.
      if (processState(pid) == 'T') kill(pid, SIGCONT);
    }
  if (!leaders.empty()) timeUntil(onlyLeadersLeft, kEndPatience);
  server_.killServer();
  // Scans afresh, so that processes started since the SIGHUP round are found too, and this time
  // spares no leader.
  for (pid_t leader : leaders)
    for (pid_t pid : processesInSession(leader)) kill(pid, SIGKILL);
  // A killed process is still listed for a moment after kill() returns.
  auto nothingLeft = [&] {
    for (pid_t leader : leaders)
      if (!processesInSession(leader).empty()) return false;
    return true;
  };
  if (!leaders.empty()) timeUntil(nothingLeft, kEndPatience);
}

std::string TmuxPane::tmux(const std::string& args) {
  return server_.tmux(args);
}

std::string TmuxPane::target(const std::string& session) const {
  if (!session.empty()) return session;
  return sessions_.empty() ? std::string("pane") : sessions_.front();
}

void TmuxPane::open(const std::string& command, int columns, int rows, const std::string& session) {
  // Recorded before the command runs, because a failed ASSERT_EQ returns from here and teardown
  // must still know the session.
  sessions_.push_back(session);
  std::string out = tmux("new-session -d -s " + session + " -x " + std::to_string(columns) +
                         " -y " + std::to_string(rows) + " " + shellQuote(command));
  ASSERT_EQ(out, "") << out;
}

std::string TmuxPane::capture(bool escapes, const std::string& session) {
  return tmux("capture-pane -p -t " + target(session) + (escapes ? " -e" : ""));
}

std::string TmuxPane::captureRows(int first, int last, const std::string& session) {
  return tmux("capture-pane -p -t " + target(session) + " -S " + std::to_string(first) + " -E " +
              std::to_string(last));
}

std::string TmuxPane::format(const std::string& f, const std::string& session) {
  std::string out = tmux("display-message -p -t " + target(session) + " " + shellQuote(f));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Unlike the command in open(), `args` goes in unquoted, so one call can name several keys and the
// caller does the quoting.
void TmuxPane::sendKeys(const std::string& args, const std::string& session) {
  tmux("send-keys -t " + target(session) + " " + args);
}

void TmuxPane::paste(const std::string& text, const std::string& session) {
  std::string file = ::testing::TempDir() + socket() + ".paste";
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // tmux loads it.
  std::ofstream(file, std::ios::binary) << text;
  tmux("load-buffer -b pasted " + shellQuote(file));
  tmux("paste-buffer -p -r -b pasted -t " + target(session));
  std::remove(file.c_str());
}

void TmuxPane::resize(int columns, int rows, const std::string& session) {
  tmux("resize-window -t " + target(session) + " -x " + std::to_string(columns) + " -y " +
       std::to_string(rows));
}

pid_t TmuxPane::panePid(const std::string& session) {
  return pid_t(std::atoi(format("#{pane_pid}", session).c_str()));
}

// The deadline is tested only between polls: a slow `ready` can overrun it, and with no patience
// at all `ready` is not called.
std::optional<Clock::duration> TmuxPane::timeUntil(const std::function<bool()>& ready,
                                                   Clock::duration patience, Clock::duration poll) {
  const auto from = Clock::now();
  while (Clock::now() - from < patience) {
    if (ready()) return Clock::now() - from;
    std::this_thread::sleep_for(poll);
  }
  return std::nullopt;
}

bool TmuxPane::waitFor(const std::function<bool()>& ready, Clock::duration patience) {
  // Looks once more after a timeout, as `ready` may have come true during the last sleep.
  return timeUntil(ready, patience) || ready();
}

bool TmuxPane::waitForText(const std::string& text, Clock::duration patience,
                           const std::string& session) {
  return waitFor([&] { return capture(false, session).find(text) != std::string::npos; }, patience);
}

}  // namespace tmux_test
