// What only a real terminal shows of the PC's timing and its end: the
// loader's scroll-in and the viewer's display effects step by step, bells
// that do not hold output up, and the last screen of a child left on the
// terminal after the loader has ended. The programs run in a tmux pane on a
// private tmux server; the pane is read back with capture-pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/tmux/tmux_pane.h"

namespace {

using namespace tmux_test;

const std::string kBuild = PCHOST_BINARY_DIR;

// A line of a capture as its characters (UTF-8 sequences kept whole).
std::vector<std::string> charactersOf(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    auto b = static_cast<unsigned char>(line[i]);
    size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

// A scratch directory and a tmux server of its own; one pane of 80 x 25 runs
// a shell command there, then reports "EXIT=status" and stays.
class Pane : public TmuxPane {
 public:
  void writeFile(const std::string& name, const std::string& text) {
    pcrun::writeFile(dir_.path() / name, text);
  }
  void start(const std::string& command) {
    std::string line = "cd " + shellQuote(dir_.path().string()) +
                       " && env -u NO_COLOR -u LC_ALL -u LC_CTYPE -u PCHOST_KEYS "
                       "-u PCHOST_KEYS_FILE -u PCHOST_DUMP -u PCHOST_DRIVE_C "
                       "PCHOST_DISPLAY=terminal LANG=C.UTF-8 " +
                       command + "; echo EXIT=$?; exec sleep 600";
    open(line);
  }
  // Captures as fast as tmux answers, until a capture is `finished` (and a
  // little after) or for at most `patience`.
  std::vector<std::string> watch(const std::function<bool(const std::string&)>& finished,
                                 std::chrono::milliseconds patience = 20s) {
    std::vector<std::string> seen;
    auto until = Clock::now() + patience;
    while (Clock::now() < until) {
      seen.push_back(capture());
      if (finished(seen.back())) until = std::min(until, Clock::now() + 200ms);
    }
    return seen;
  }

 private:
  ScratchDirectory dir_;
};

const std::string kMirtax = shellQuote(kBuild + "/mirtax");

// The row (from 0) that holds `mark`, or -1.
int rowOf(const std::string& screen, const std::string& mark) {
  std::vector<std::string> lines = splitLines(screen);
  for (size_t r = 0; r < lines.size(); ++r)
    if (lines[r].find(mark) != std::string::npos) return int(r);
  return -1;
}

// A page of 25 numbered lines goes to page 1; the screen is cleared; after a
// key the page scrolls in. Every step should reach the terminal: the line
// that enters first is seen on many rows on its way.
TEST(ScreenTimingTmux, LoaderScrollInIsSeenStepByStep) {
  struct Case {
    const char* effect;
    const char* mark;  // the page line that travels the whole screen
    int finalRow;
  };
  for (const Case& c : {Case{"U", "P01", 0}, Case{"D", "P25", 24}}) {
    Pane pane;
    pane.writeFile("scroll.sh",
                   "i=1; while [ $i -le 24 ]; do printf 'P%02d\\n' $i; i=$((i+1)); done\n"
                   "printf 'P25\\377\\377*FP 1/\\377\\377CLEAR 0,0,24,79,0/\\033[12;30HREADY'\n"
                   "stty -echo; read x\n"
                   "printf '\\377\\377*DP 1 " +
                       std::string(c.effect) + "/'\nsleep 2\n");
    pane.start(kMirtax + " '/C=\"sh scroll.sh\"'");
    ASSERT_TRUE(pane.waitForText("READY")) << pane.capture();
    pane.sendKeys("Enter");
    std::vector<std::string> screens =
        pane.watch([&](const std::string& s) { return rowOf(s, c.mark) == c.finalRow; });
    std::set<int> rowsOnTheWay;
    bool arrived = false;
    for (const std::string& s : screens) {
      int row = rowOf(s, c.mark);
      if (row == c.finalRow) arrived = true;
      if (row >= 0 && row != c.finalRow && !arrived) rowsOnTheWay.insert(row);
    }
    EXPECT_TRUE(arrived) << c.effect << "\n" << screens.back();
    // 25 steps in about a third of a second; tmux is asked every few ms.
    EXPECT_GE(rowsOnTheWay.size(), 4u) << c.effect << ": " << screens.size() << " captures";
  }
}

// A source whose six pages open with the effects A-F (25 ms between steps)
// in a window of 20 x 10, each page filled with its own letter.
std::string effectsSource() {
  std::string s = "!WINDOW 10 5 31 16\r\n!DELAY 25\r\n";
  const std::string modes = "ABCDEF";
  for (size_t i = 0; i < modes.size(); ++i) {
    s += i == 0 ? std::string("!CATEGORY=MAIN") : "!PAGE " + std::to_string(i + 1);
    s += std::string(" \"T") + modes[i] + "\" Display=" + modes[i] + "\r\n";
    for (int r = 0; r < 10; ++r) s += std::string(20, char('a' + i)) + "\r\n";
  }
  return s;
}

// Which cells of the window's inner area (rows 6-15, columns 11-30 of the
// screen) show the page's letter.
using Drawn = std::vector<std::vector<bool>>;
Drawn drawnCells(const std::string& screen, char letter) {
  Drawn drawn(10, std::vector<bool>(20, false));
  std::vector<std::string> lines = splitLines(screen);
  for (int r = 0; r < 10; ++r) {
    if (size_t(5 + r) >= lines.size()) continue;
    std::vector<std::string> cells = charactersOf(lines[size_t(5 + r)]);
    for (int c = 0; c < 20; ++c)
      drawn[size_t(r)][size_t(c)] =
          size_t(10 + c) < cells.size() && cells[size_t(10 + c)] == std::string(1, letter);
  }
  return drawn;
}

// The rows (or columns) of the area that are wholly drawn, when every other
// one is wholly not: the state after some steps of an effect. Empty optional
// when the area is in no such state.
std::optional<std::vector<bool>> wholeLines(const Drawn& d, bool rows) {
  size_t count = rows ? d.size() : d[0].size();
  std::vector<bool> lines(count);
  for (size_t i = 0; i < count; ++i) {
    bool first = rows ? d[i][0] : d[0][i];
    for (size_t j = 0; j < (rows ? d[0].size() : d.size()); ++j)
      if ((rows ? d[i][j] : d[j][i]) != first) return std::nullopt;
    lines[i] = first;
  }
  return lines;
}

// Whether `lines` is what the effect shows after its first k steps, for some
// 0 < k < all.
bool partOfEffect(char mode, const std::vector<bool>& lines) {
  int n = int(lines.size()), k = 0;
  for (bool on : lines) k += on;
  if (k == 0 || k == n) return false;
  std::vector<int> order;  // the lines in the order the effect draws them
  if (mode == 'A' || mode == 'C')
    for (int i = 0; i < n; ++i) order.push_back(i);
  if (mode == 'B' || mode == 'D')
    for (int i = n - 1; i >= 0; --i) order.push_back(i);
  if (mode == 'E' || mode == 'F') {
    for (int l = 0, r = n - 1; l <= r; ++l, --r) {
      order.push_back(l);
      if (r != l) order.push_back(r);
    }
    if (mode == 'F') std::reverse(order.begin(), order.end());
  }
  for (int i = 0; i < n; ++i)
    if (lines[size_t(order[size_t(i)])] != (i < k)) return false;
  return true;
}

// Each page opens with its effect, seen on the terminal in several states
// between nothing and all, each one the effect's shape; no state of another
// shape is ever seen.
TEST(ScreenTimingTmux, ViewerDisplayEffectsAreSeenStepByStep) {
  Pane pane;
  pane.writeFile("EFF.HLS", effectsSource());
  pane.start(shellQuote(kBuild + "/quillo") + " EFF.HLS /dr");
  const std::string modes = "ABCDEF";
  for (size_t i = 0; i < modes.size(); ++i) {
    char mode = modes[i], letter = char('a' + i);
    if (i > 0) pane.sendKeys("PgDn");
    auto whole = [&](const std::string& s) {
      for (const auto& row : drawnCells(s, letter))
        if (std::find(row.begin(), row.end(), false) != row.end()) return false;
      return true;
    };
    std::vector<std::string> screens = pane.watch(whole);
    std::set<std::vector<bool>> partial;
    bool done = false;
    for (const std::string& s : screens) {
      Drawn d = drawnCells(s, letter);
      bool rows = mode == 'A' || mode == 'B';
      std::optional<std::vector<bool>> lines = wholeLines(d, rows);
      if (!lines) {
        // Mid-frame (tmux caught half a step) is no shape at all; skip it.
        continue;
      }
      int on = 0;
      for (bool b : *lines) on += b;
      if (on == int(lines->size())) done = true;
      if (on == 0 || on == int(lines->size())) continue;
      EXPECT_TRUE(partOfEffect(mode, *lines)) << mode << "\n" << s;
      partial.insert(*lines);
    }
    EXPECT_TRUE(done) << mode << "\n" << screens.back();
    EXPECT_GE(partial.size(), 3u) << mode << ": " << screens.size() << " captures";
  }
  pane.sendKeys("Escape");
}

// Three overlay frames 196 ms apart (a delay of 200 ms is kept as 14 x 14):
// each is seen whole on the terminal, in order, for about its delay.
TEST(ScreenTimingTmux, ViewerOverlayFramesAreSeenForTheirDelay) {
  Pane pane;
  std::string source = "!WINDOW 10 5 31 16\r\n!DELAY 200\r\n!CATEGORY=MAIN \"T\"\r\n";
  for (char letter : {'a', 'b', 'c'}) {
    if (letter != 'a') source += "!OVERLAY\r\n";
    for (int r = 0; r < 10; ++r) source += std::string(20, letter) + "\r\n";
  }
  pane.writeFile("OVL.HLS", source);
  pane.start(shellQuote(kBuild + "/quillo") + " OVL.HLS /dr");
  auto whole = [](const std::string& s, char letter) {
    for (const auto& row : drawnCells(s, letter))
      if (std::find(row.begin(), row.end(), false) != row.end()) return false;
    return true;
  };
  std::vector<Clock::time_point> firstSeen(3);
  std::vector<bool> seen(3, false);
  auto until = Clock::now() + 20s;
  while (Clock::now() < until && !seen[2]) {
    std::string s = pane.capture();
    for (int f = 0; f < 3; ++f)
      if (!seen[size_t(f)] && whole(s, char('a' + f))) {
        seen[size_t(f)] = true;
        firstSeen[size_t(f)] = Clock::now();
        for (int earlier = 0; earlier < f; ++earlier)
          EXPECT_TRUE(seen[size_t(earlier)]) << "frame " << f << " before frame " << earlier;
      }
  }
  ASSERT_TRUE(seen[0] && seen[1] && seen[2]) << pane.capture();
  for (int f = 1; f < 3; ++f) {
    auto apart = firstSeen[size_t(f)] - firstSeen[size_t(f - 1)];
    EXPECT_GE(apart, 150ms) << "frame " << f;
    EXPECT_LE(apart, 600ms) << "frame " << f;
  }
  pane.sendKeys("Escape");
}

// Bells in a child's output: the terminal rings, and the output after them
// arrives at once (each bell used to hold the PC for its tenth of a second).
TEST(ScreenTimingTmux, BellsDoNotHoldOutputUp) {
  Pane pane;
  pane.writeFile("bells.sh",
                 "i=0; while [ $i -lt 200 ]; do printf '\\a'; i=$((i+1)); done; echo AFTER-BELLS\n"
                 "sleep 600\n");
  pane.start(kMirtax + " '/C=\"sh bells.sh\"'");
  EXPECT_TRUE(pane.waitForText("AFTER-BELLS", 5s)) << pane.capture();
}

// When the child ends, its last screen stays on the terminal, in colour, and
// mirtax ends with the child's status.
TEST(ScreenTimingTmux, TheChildsLastScreenStaysAfterTheEnd) {
  Pane pane;
  pane.writeFile("last.sh", "printf 'first line\\n\\n\\033[31mred words\\033[0m\\n'; exit 3\n");
  pane.start(kMirtax + " '/C=\"sh last.sh\"'");
  ASSERT_TRUE(pane.waitForText("EXIT=")) << pane.capture();
  std::vector<std::string> lines = splitLines(pane.capture());
  ASSERT_GE(lines.size(), 4u);
  // The child's output starts where the loader's start-up left the cursor,
  // after the four blanks of its resident test.
  EXPECT_EQ(lines[0], "first line");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "red words");
  EXPECT_EQ(lines[3], "EXIT=3");
  EXPECT_EQ(pane.format("#{alternate_on}"), "0");
  // The colour came along: red foreground (31) on the third line.
  std::vector<std::string> coloured = splitLines(pane.capture(true));
  ASSERT_GE(coloured.size(), 3u);
  EXPECT_NE(coloured[2].find("31"), std::string::npos) << coloured[2];

  Pane missing;
  missing.start(kMirtax + " '/C=\"sh nonexist.sh\"'");
  ASSERT_TRUE(missing.waitForText("EXIT=")) << missing.capture();
  std::string screen = missing.capture();
  EXPECT_NE(screen.find("nonexist.sh"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("EXIT=0"), std::string::npos) << screen;
}

}  // namespace
