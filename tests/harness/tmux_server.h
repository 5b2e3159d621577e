// A private tmux server for the tests and the benchmarks: tmux commands on a
// socket of its own, with no configuration file read, and the server ended
// with the object. Shell command lines run with popen.
#pragma once
#include <cstdio>
#include <string>
#include <utility>

namespace harness {

// `s` in single quotes for a shell command line.
inline std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command line; its output and errors together.
inline std::string runCommand(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class TmuxServer {
 public:
  explicit TmuxServer(std::string socket) : socket_(std::move(socket)) {}
  ~TmuxServer() { killServer(); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // The command that addresses this server, for command lines that run in
  // its panes.
  std::string command() const { return "tmux -u -L " + socket_ + " -f /dev/null"; }
  // A tmux command on this server (it starts with the first session); its
  // output and errors.
  std::string tmux(const std::string& args) {
    running_ = true;
    return runCommand(command() + " " + args);
  }
  // Ends the server and every pane on it.
  void killServer() {
    if (running_) runCommand(command() + " kill-server");
    running_ = false;
  }
  const std::string& socket() const { return socket_; }

 private:
  std::string socket_;
  bool running_ = false;
};

}  // namespace harness
