// Full-screen host programs as the loader's child in a real terminal: each
// program runs in a tmux pane of its own and under build/mirtax /C= in a
// second pane, the same keys go to both through tmux (and so, under the
// loader, through the terminal front end, the PC's keyboard and the key
// encoder), and both panes must come to show the same screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string run(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A private tmux server with the two panes, "own" and "loader", 80 x 25,
// both started in `directory`.
class TwoPanes {
 public:
  explicit TwoPanes(const fs::path& directory) : directory_(directory) {
    static int counter = 0;
    socket_ = "pchost-child-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  }
  ~TwoPanes() { tmux("kill-server"); }

  std::string tmux(const std::string& args) {
    return run("tmux -u -L " + socket_ + " -f /dev/null " + args);
  }

  void start(const std::string& command) {
    const std::string common = "cd " + shellQuote(directory_.string()) +
                               " && env -u NO_COLOR -u LC_ALL -u LC_CTYPE -u PCHOST_KEYS "
                               "-u PCHOST_KEYS_FILE -u PCHOST_DUMP LANG=C.UTF-8 ";
    const std::string loader = std::string(PCHOST_BINARY_DIR) + "/mirtax";
    open("own", common + command);
    open("loader", common + "PCHOST_DISPLAY=terminal PCHOST_DRIVE_C=. " + shellQuote(loader) + " " +
                       shellQuote("/C=\"" + command + "\""));
  }

  std::string capture(const std::string& pane) { return tmux("capture-pane -p -t " + pane); }

  void keys(const std::string& key) {
    tmux("send-keys -t own " + key);
    tmux("send-keys -t loader " + key);
  }

  // Waits until both panes show `text` and then the same screen for 300 ms.
  bool settle(const std::string& text = "") {
    auto until = std::chrono::steady_clock::now() + 15s;
    std::string last;
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
      std::string own = capture("own"), loader = capture("loader");
      bool shown = own.find(text) != std::string::npos && loader.find(text) != std::string::npos;
      if (!shown || own != loader || own != last) {
        last = shown && own == loader ? own : "";
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > 300ms) {
        return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  void open(const std::string& name, const std::string& command) {
    std::string out = tmux((name == "own" ? "new-session -d -s own" : "new-session -d -s loader") +
                           std::string(" -x 80 -y 25 ") + shellQuote(command + "; exec sleep 600"));
    ASSERT_EQ(out, "") << out;
  }

  fs::path directory_;
  std::string socket_;
};

struct Session {
  const char* program;
  std::string command;
  std::string firstScreenText;  // what shows that the program has drawn
  std::vector<std::string> keys;
};

TEST(ChildProgramsTmux, ShowTheSameScreenAndTakeTheSameKeysAsInTheTerminal) {
  if (!installed("tmux")) GTEST_SKIP() << "no tmux";
  std::string tmpl = (fs::temp_directory_path() / "pc-child-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path scratch = tmpl;
  {
    std::ofstream lines(scratch / "lines.txt");
    for (int i = 1; i <= 100; ++i) lines << "line " << i << "\n";
    // The loader cuts a child's command line at 66 characters.
    std::ofstream(scratch / "menu.sh") << "dialog --menu Fruit 12 40 4 1 Apple 2 Banana 3 Cherry\n";
  }
  const std::vector<Session> sessions = {
      {"dialog", "sh menu.sh", "Cherry", {"Down", "Down", "Up", "End", "Home", "Tab"}},
      {"less", "less lines.txt", "line 1", {"PgDn", "PgDn", "PgUp", "End", "Home"}},
      {"vi",
       "vi -u NONE -n lines.txt",
       "line 1",
       {"NPage", "NPage", "PPage", "Down", "End", "Left", "DC", "IC", "X", "Escape"}},
  };
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.command);
    if (!installed(s.program)) {
      ADD_FAILURE() << "no " << s.program << " (scripts/setup installs it)";
      continue;
    }
    TwoPanes panes(scratch);
    panes.start(s.command);
    ASSERT_TRUE(panes.settle(s.firstScreenText)) << "own:\n"
                                                 << panes.capture("own") << "under the loader:\n"
                                                 << panes.capture("loader");
    for (const std::string& key : s.keys) {
      panes.keys(key);
      EXPECT_TRUE(panes.settle()) << "after " << key << "\nown:\n"
                                  << panes.capture("own") << "under the loader:\n"
                                  << panes.capture("loader");
    }
  }
  fs::remove_all(scratch);
}

}  // namespace
