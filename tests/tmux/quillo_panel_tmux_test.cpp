// The workbench in a real terminal: quillo runs in a tmux pane (80 x 25) on a
// private tmux server, and the directive help panel under the editor is
// watched with capture-pane while the cursor moves. The time each panel took
// to appear is printed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const std::string kQuillo = std::string(PCHOST_BINARY_DIR) + "/quillo";
// Far above the 0.3 s the panel needs, for a loaded machine; far below the
// 25 s a refresh counted in keyboard polls took.
constexpr auto kPanelPatience = 4s;

std::string shellQuoted(const std::string& s) {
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

class QuilloPane {
 public:
  QuilloPane() {
    static int counter = 0;
    socket_ = "pchost-quillo-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    std::string dir = (fs::temp_directory_path() / "quillo-pane-XXXXXX").string();
    if (mkdtemp(dir.data())) dir_ = dir;
  }
  ~QuilloPane() {
    tmux("kill-server");
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  fs::path dir() const { return dir_; }
  std::string tmux(const std::string& args) {
    return run("tmux -u -L " + socket_ + " -f /dev/null " + args);
  }
  void start(const std::string& file) {
    std::string command = "cd " + shellQuoted(dir_.string()) +
                          " && env -u NO_COLOR -u PCHOST_KEYS -u PCHOST_KEYS_FILE -u PCHOST_DUMP "
                          "LANG=C.UTF-8 PCHOST_DISPLAY=terminal PCHOST_DRIVE_C=. " +
                          shellQuoted(kQuillo) + " " + file + "; exec sleep 600";
    ASSERT_EQ(tmux("new-session -d -s q -x 80 -y 25 " + shellQuoted(command)), "");
  }
  std::string row(int r) {  // 1-based
    return tmux("capture-pane -p -t q -S " + std::to_string(r - 1) + " -E " +
                std::to_string(r - 1));
  }
  void sendKeys(const std::string& keys) { tmux("send-keys -t q " + keys); }

  // How long until `ready` holds; nothing when it did not within `patience`.
  std::optional<Clock::duration> timeUntil(const std::function<bool()>& ready,
                                           Clock::duration patience) {
    const auto from = Clock::now();
    while (Clock::now() - from < patience) {
      if (ready()) return Clock::now() - from;
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }
  // How long until row `r` holds `text`.
  std::optional<Clock::duration> timeUntil(int r, const std::string& text,
                                           Clock::duration patience) {
    return timeUntil([&] { return row(r).find(text) != std::string::npos; }, patience);
  }

 private:
  std::string socket_;
  fs::path dir_;
};

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

TEST(QuilloTmux, TheHelpPanelFollowsTheCursorAtOnce) {
  QuilloPane pane;
  std::ofstream(pane.dir() / "P.HLS", std::ios::binary) << "!page 2\r\nplain text\r\n";
  pane.start("P.HLS");
  ASSERT_TRUE(pane.timeUntil(25, "F1-Help", 20s)) << pane.row(25);

  struct Step {
    const char* key;  // typed first, or nothing
    int row;
    const char* text;
  } steps[] = {
      {nullptr, 23, " !PAGE #   Start a new page"},  // the first line, at start
      {"Down", 22, " In-text directives:"},
      {"Up", 23, " !PAGE #   Start a new page"},
  };
  for (const Step& step : steps) {
    if (step.key) pane.sendKeys(step.key);
    std::optional<Clock::duration> took = pane.timeUntil(step.row, step.text, kPanelPatience);
    ASSERT_TRUE(took) << (step.key ? step.key : "start") << ": " << pane.row(step.row);
    std::printf("panel after %s: %.3f s\n", step.key ? step.key : "start", Seconds(*took));
  }
  pane.sendKeys("M-x");
}

// The error box of a compilation covers row 22, and the workbench does not
// restore what was under it: the panel is drawn afresh at once.
TEST(QuilloTmux, AClosedErrorBoxLeavesNothingOnThePanel) {
  QuilloPane pane;
  std::ofstream(pane.dir() / "E.HLS", std::ios::binary)
      << "!CATEGORY=A \"A\"\r\nplain text\r\n!INCLUDE BAD\r\n";
  std::ofstream(pane.dir() / "BAD.HLS", std::ios::binary) << "text\r\n!PAGE 5\r\n";
  pane.start("E.HLS");
  ASSERT_TRUE(pane.timeUntil(25, "F1-Help", 20s)) << pane.row(25);
  pane.sendKeys("M-s");
  ASSERT_TRUE(pane.timeUntil(21, "(should be !Page2)", 20s)) << pane.row(21);
  ASSERT_NE(pane.row(22).find("═══"), std::string::npos) << pane.row(22);  // the box's edge
  pane.sendKeys("Escape");
  // The cursor is on the !INCLUDE line: row 22 blank, its explanation below.
  std::optional<Clock::duration> took = pane.timeUntil(
      [&] {
        return pane.row(22).find_first_not_of(" \n") == std::string::npos &&
               pane.row(23).find(" !INCLUDE FileName.") != std::string::npos;
      },
      kPanelPatience);
  ASSERT_TRUE(took) << pane.row(22) << pane.row(23);
  std::printf("panel clean after the error box: %.3f s\n", Seconds(*took));
  pane.sendKeys("M-x");
}

}  // namespace
