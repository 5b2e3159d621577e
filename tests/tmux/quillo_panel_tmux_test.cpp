// The workbench in a real terminal: quillo runs in a tmux pane (80 x 25) on a
// private tmux server, and the directive help panel under the editor is
// watched with capture-pane while the cursor moves. The time each panel took
// to appear is printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "tests/tmux/tmux_pane.h"

namespace {

using namespace tmux_test;
namespace fs = std::filesystem;

const std::string kQuillo = std::string(PCHOST_BINARY_DIR) + "/quillo";
// Far above the 0.3 s the panel needs, for a loaded machine; far below the
// 25 s a refresh counted in keyboard polls took.
constexpr auto kPanelPatience = 4s;

class QuilloPane : public TmuxPane {
 public:
  fs::path dir() const { return dir_.path(); }
  void start(const std::string& file) {
    std::string command = "cd " + shellQuote(dir_.path().string()) +
                          " && env -u NO_COLOR -u PCHOST_KEYS -u PCHOST_KEYS_FILE -u PCHOST_DUMP "
                          "LANG=C.UTF-8 PCHOST_DISPLAY=terminal PCHOST_DRIVE_C=. " +
                          shellQuote(kQuillo) + " " + file + "; exec sleep 600";
    open(command);
  }
  std::string row(int r) { return captureRows(r - 1, r - 1); }  // 1-based

  using TmuxPane::timeUntil;
  // How long until row `r` holds `text`.
  std::optional<Clock::duration> timeUntil(int r, const std::string& text,
                                           Clock::duration patience) {
    return timeUntil([&] { return row(r).find(text) != std::string::npos; }, patience, 10ms);
  }

 private:
  ScratchDirectory dir_;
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
      kPanelPatience, 10ms);
  ASSERT_TRUE(took) << pane.row(22) << pane.row(23);
  std::printf("panel clean after the error box: %.3f s\n", Seconds(*took));
  pane.sendKeys("M-x");
}

}  // namespace
