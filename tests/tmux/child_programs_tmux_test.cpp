// Full-screen host programs as the loader's child in a real terminal: each
// program runs in a tmux pane of its own and under build/mirtax /C= in a
// second pane, the same keys go to both through tmux (and so, under the
// loader, through the terminal front end, the PC's keyboard and the key
// encoder), and both panes must come to show the same screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/tmux/tmux_pane.h"

namespace {

using namespace tmux_test;
using pcrun::installed;
namespace fs = std::filesystem;

// A private tmux server with the two panes, "own" and "loader", 80 x 25,
// both started in `directory`.
class TwoPanes : public TmuxPane {
 public:
  explicit TwoPanes(const fs::path& directory) : directory_(directory) {}

  void start(const std::string& command) {
    const std::string common = "cd " + shellQuote(directory_.string()) +
                               " && env -u NO_COLOR -u LC_ALL -u LC_CTYPE -u PCHOST_KEYS "
                               "-u PCHOST_KEYS_FILE -u PCHOST_DUMP LANG=C.UTF-8 ";
    const std::string loader = std::string(PCHOST_BINARY_DIR) + "/mirtax";
    open(common + command + "; exec sleep 600", 80, 25, "own");
    open(common + "PCHOST_DISPLAY=terminal PCHOST_DRIVE_C=. " + shellQuote(loader) + " " +
             shellQuote("/C=\"" + command + "\"") + "; exec sleep 600",
         80, 25, "loader");
  }

  std::string capture(const std::string& pane) { return TmuxPane::capture(false, pane); }

  void keys(const std::string& key) {
    sendKeys(key, "own");
    sendKeys(key, "loader");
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
  fs::path directory_;
};

struct Session {
  const char* program;
  std::string command;
  std::string firstScreenText;  // what shows that the program has drawn
  std::vector<std::string> keys;
};

TEST(ChildProgramsTmux, ShowTheSameScreenAndTakeTheSameKeysAsInTheTerminal) {
  if (!installed("tmux")) GTEST_SKIP() << "no tmux";
  ScratchDirectory directory;
  ASSERT_FALSE(directory.path().empty());
  const fs::path& scratch = directory.path();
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
}

}  // namespace
