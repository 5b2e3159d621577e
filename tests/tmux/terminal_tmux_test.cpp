// The terminal front end for real: termprobe (or a program of the PC) runs in
// a tmux pane on a private tmux server; the pane's contents, colours and modes
// are read back with capture-pane and display-message, keys are typed with
// send-keys and pasted with paste-buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "tests/e2e/program_run.h"
#include "tests/tmux/tmux_pane.h"

namespace {

using namespace tmux_test;

const std::string kProbe = std::string(PCHOST_BINARY_DIR) + "/programs/termprobe";
const std::string kQuillo = std::string(PCHOST_BINARY_DIR) + "/quillo";

// The terminal modes of a pane's terminal, read from outside.
termios modesOf(const std::string& tty) {
  termios t{};
  int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    tcgetattr(fd, &t);
    close(fd);
  }
  return t;
}

// One cell of a captured pane: its glyph as UTF-8 and its SGR state.
struct Cell {
  std::string glyph;
  int fg = -1, bg = -1;  // ANSI colour 0-15, -1 for the terminal's default
  bool bold = false, underline = false, blink = false, reverse = false, hidden = false;
};

struct FlagCode {
  int on, off;
  bool Cell::*flag;
};
const FlagCode kFlagCodes[] = {{1, 22, &Cell::bold},
                               {4, 24, &Cell::underline},
                               {5, 25, &Cell::blink},
                               {7, 27, &Cell::reverse},
                               {8, 28, &Cell::hidden}};
struct ColourCodes {
  int first, last;
  int Cell::*colour;
  int base;
};
const ColourCodes kColourCodes[] = {{30, 37, &Cell::fg, 0},
                                    {90, 97, &Cell::fg, 8},
                                    {40, 47, &Cell::bg, 0},
                                    {100, 107, &Cell::bg, 8}};

void applySgr(Cell& pen, const std::vector<int>& ps) {
  for (size_t k = 0; k < ps.size(); ++k) {
    int p = ps[k];
    if (p == 0) pen = Cell{};
    if (p == 39) pen.fg = -1;
    if (p == 49) pen.bg = -1;
    for (const FlagCode& f : kFlagCodes) {
      if (p == f.on) pen.*f.flag = true;
      if (p == f.off) pen.*f.flag = false;
    }
    for (const ColourCodes& c : kColourCodes)
      if (p >= c.first && p <= c.last) pen.*c.colour = p - c.first + c.base;
    if ((p == 38 || p == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
      (p == 38 ? pen.fg : pen.bg) = ps[k + 2];
      k += 2;
    }
  }
}

// Reads "capture-pane -e" output (text with SGR sequences) as a terminal would.
std::vector<std::vector<Cell>> parseCapture(const std::string& text) {
  std::vector<std::vector<Cell>> rows;
  Cell pen;
  for (const std::string& line : splitLines(text)) {
    std::vector<Cell> row;
    for (size_t i = 0; i < line.size();) {
      if (line.compare(i, 2, "\x1b[") == 0) {
        size_t end = line.find_first_not_of("0123456789;?", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') {
          std::vector<int> ps;
          std::stringstream params(line.substr(i + 2, end - i - 2));
          for (std::string p; std::getline(params, p, ';');)
            ps.push_back(p.empty() ? 0 : std::stoi(p));
          applySgr(pen, ps.empty() ? std::vector<int>{0} : ps);
        }
        i = end + 1;
        continue;
      }
      auto b = static_cast<unsigned char>(line[i]);
      size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      Cell cell = pen;
      cell.glyph = line.substr(i, length);
      row.push_back(cell);
      i += length;
    }
    rows.push_back(row);
  }
  return rows;
}

// A pane that runs termprobe or another program of the PC on the terminal
// front end; after it ends the pane shows its exit status and the terminal
// modes.
class ProbePane : public TmuxPane {
 public:
  ProbePane() {
    pidFile_ = ::testing::TempDir() + socket() + ".pid";
    std::remove(pidFile_.c_str());
  }
  ~ProbePane() { std::remove(pidFile_.c_str()); }

  // Runs termprobe in a pane of `columns` x `rows`.
  void start(const std::string& environment, const std::string& probeArgs = "", int columns = 80,
             int rows = 25) {
    run(environment, shellQuote(kProbe) + " " + probeArgs, columns, rows);
  }

  // Runs `program` (a shell command line) in the pane the same way.
  void run(const std::string& environment, const std::string& program, int columns = 80,
           int rows = 25) {
    std::string command =
        "env -u NO_COLOR -u LC_ALL -u LC_CTYPE -u PCHOST_KEYS -u PCHOST_KEYS_FILE "
        "-u PCHOST_DUMP -u PCHOST_ADAPTER PCHOST_DISPLAY=terminal "
        "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0 "
        "TERMPROBE_PIDFILE=" +
        shellQuote(pidFile_) + " " + environment + " " + program +
        "; echo EXIT=$?; stty -a; exec sleep 600";
    open(command, columns, rows, "probe");
  }

  pid_t probePid() {
    pid_t pid = 0;
    waitFor([&] {
      std::ifstream in(pidFile_);
      return bool(in >> pid) && pid > 0;
    });
    return pid;
  }

  // The key words termprobe shows after "KEYS:".
  std::vector<std::string> keyWords() {
    std::vector<std::string> words;
    std::vector<std::string> lines = splitLines(capture());
    for (size_t r = 8; r < lines.size(); ++r) {
      std::stringstream in(lines[r]);
      for (std::string w; in >> w;)
        if (std::regex_match(w, std::regex("[0-9A-F]{4}"))) words.push_back(w);
    }
    return words;
  }

  // After the probe ended: the terminal is as the shell left it.
  void expectTerminalRestored(const std::string& why) {
    std::string screen = capture();
    // stty -a lists "icanon" and "echo" when they are on, "-icanon" when off.
    EXPECT_TRUE(std::regex_search(screen, std::regex("(^|\\s)icanon(\\s|$)"))) << why << screen;
    EXPECT_TRUE(std::regex_search(screen, std::regex("(^|\\s)echo(\\s|$)"))) << why << screen;
    EXPECT_TRUE(std::regex_search(screen, std::regex("(^|\\s)isig(\\s|$)"))) << why << screen;
    EXPECT_TRUE(std::regex_search(screen, std::regex("(^|\\s)ixon(\\s|$)"))) << why << screen;
    EXPECT_EQ(format("#{alternate_on}"), "0") << why;
    EXPECT_EQ(format("#{cursor_flag}"), "1") << why;
    EXPECT_EQ(format("#{wrap_flag}"), "1") << why;
    expectPlainPaste(why);
  }

  // Bracketed paste is off: a paste reaches the terminal (which echoes it,
  // control characters as ^X) without the markers.
  void expectPlainPaste(const std::string& why) {
    paste("PASTECHECK");
    EXPECT_TRUE(waitForText("PASTECHECK")) << why << capture();
    EXPECT_EQ(capture().find("[200~"), std::string::npos) << why << capture();
  }

 private:
  std::string pidFile_;
};

constexpr const char* kUtf8 = "LANG=C.UTF-8";

const int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TEST(TerminalTmux, KnownScreenShowsGlyphs) {
  ProbePane pane;
  pane.start(kUtf8);
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  EXPECT_EQ(pane.format("#{alternate_on}"), "1");
  std::vector<std::string> lines = splitLines(pane.capture());
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "0123456789ABCDEF");
  EXPECT_EQ(lines[1], "bbbbbbbbBBBBBBBB");
  EXPECT_EQ(lines[2], "┌──┐ │☺♥│ └──┘ ░▒▓█ éß♪←⌂\u2007X");
  EXPECT_EQ(lines[4], "TERMPROBE READY");
  EXPECT_EQ(lines[7], "KEYS:");
  EXPECT_EQ(pane.format("#{cursor_y},#{cursor_x},#{cursor_flag}"), "5,10,1");
}

TEST(TerminalTmux, KnownScreenShowsColours) {
  for (bool bright : {false, true}) {
    ProbePane pane;
    pane.start(kUtf8, bright ? "bright" : "");
    ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
    auto rows = parseCapture(pane.capture(true));
    ASSERT_GE(rows.size(), 5u);
    ASSERT_GE(rows[0].size(), 16u);
    ASSERT_GE(rows[1].size(), 16u);
    for (int c = 0; c < 16; ++c) {
      EXPECT_EQ(rows[0][size_t(c)].fg, kAnsiOfPc[c & 7] + (c & 8)) << "foreground " << c;
      EXPECT_EQ(rows[0][size_t(c)].bg, 0) << "foreground " << c;
    }
    for (int c = 0; c < 8; ++c) {
      const Cell& plain = rows[1][size_t(c)];
      EXPECT_EQ(plain.fg, 15);
      EXPECT_EQ(plain.bg, kAnsiOfPc[c]) << "background " << c;
      EXPECT_FALSE(plain.blink);
      const Cell& high = rows[1][size_t(8 + c)];
      EXPECT_EQ(high.fg, 15);
      EXPECT_EQ(high.bg, kAnsiOfPc[c] + (bright ? 8 : 0)) << "background " << c << " bit 7";
      EXPECT_EQ(high.blink, !bright) << "background " << c << " bit 7";
    }
    // "TERMPROBE READY" is yellow on blue.
    EXPECT_EQ(rows[4][0].fg, 11);
    EXPECT_EQ(rows[4][0].bg, 4);
  }
}

TEST(TerminalTmux, NoColourShowsMonochromeRendering) {
  ProbePane pane;
  pane.start(std::string(kUtf8) + " NO_COLOR=");
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  auto rows = parseCapture(pane.capture(true));
  ASSERT_GE(rows.size(), 5u);
  for (size_t r = 0; r < 5; ++r)
    for (const Cell& cell : rows[r]) {
      EXPECT_EQ(cell.fg, -1) << "row " << r;
      EXPECT_EQ(cell.bg, -1) << "row " << r;
    }
  ASSERT_GE(rows[3].size(), 6u);
  const std::vector<Cell>& m = rows[3];
  EXPECT_TRUE(m[0].underline && !m[0].bold && !m[0].reverse) << "01h";
  EXPECT_TRUE(m[1].reverse && !m[1].underline) << "70h";
  EXPECT_TRUE(m[2].bold && !m[2].underline) << "0Fh";
  EXPECT_EQ(m[3].glyph, " ") << "00h is invisible";
  EXPECT_TRUE(m[4].blink) << "87h";
  EXPECT_TRUE(!m[5].bold && !m[5].underline && !m[5].reverse && !m[5].blink) << "07h";
  EXPECT_EQ(splitLines(pane.capture())[3].substr(0, 6), "URB KN");
}

TEST(TerminalTmux, NonUtf8LocaleGetsAsciiStandIns) {
  ProbePane pane;
  pane.start("LANG=C");
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  std::string row = splitLines(pane.capture())[2];
  const uint8_t glyphs[] = {0xDA, 0xC4, 0xC4, 0xBF, 0x20, 0xB3, 0x01, 0x03, 0xB3,
                            0x20, 0xC0, 0xC4, 0xC4, 0xD9, 0x20, 0xB0, 0xB1, 0xB2,
                            0xDB, 0x20, 0x82, 0xE1, 0x0D, 0x1B, 0x7F, 0x00, 'X'};
  std::string want;
  for (uint8_t g : glyphs) want += pc::cp437::asciiStandIn(g);
  while (!want.empty() && want.back() == ' ') want.pop_back();
  EXPECT_EQ(row, want);
  EXPECT_EQ(row.substr(0, 6), "+--+ |");
  for (unsigned char c : pane.capture()) EXPECT_LT(c, 0x80);
}

TEST(TerminalTmux, KeysDecodeToPcKeyWords) {
  ProbePane pane;
  pane.start(kUtf8);
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  // Named keys as tmux sends them (it is the terminal here).
  pane.sendKeys(
      "F1 F5 F12 Up Down Left Right C-Left M-x Home End PPage NPage IC DC BTab "
      "Enter a A C-a Tab BSpace");
  const std::vector<std::string> named = {
      "3B00", "3F00", "8600", "4800", "5000", "4B00", "4D00", "7300", "2D00", "4700", "4F00",
      "4900", "5100", "5200", "5300", "0F00", "1C0D", "1E61", "1E41", "1E01", "0F09", "0E08"};
  ASSERT_TRUE(pane.waitFor([&] { return pane.keyWords().size() >= named.size(); }))
      << pane.capture();
  EXPECT_EQ(pane.keyWords(), named);

  // A lone Esc, told from a sequence by the pause after it.
  pane.sendKeys("Escape");
  ASSERT_TRUE(pane.waitFor([&] { return pane.keyWords().size() > named.size(); }));
  std::this_thread::sleep_for(200ms);
  // Raw bytes of other terminals: rxvt F1, Linux console F1, xterm Ctrl-F1,
  // rxvt Shift-F12, and UTF-8 text.
  pane.sendKeys("-H 1b 5b 31 31 7e 1b 5b 5b 41 1b 5b 31 3b 35 50 1b 5b 32 34 24 c3 a9");
  std::vector<std::string> all = named;
  for (const char* w : {"011B", "3B00", "3B00", "5E00", "8800", "0082"}) all.push_back(w);
  ASSERT_TRUE(pane.waitFor([&] { return pane.keyWords().size() >= all.size(); })) << pane.capture();
  EXPECT_EQ(pane.keyWords(), all);

  pane.sendKeys("C-x");
  ASSERT_TRUE(pane.waitForText("EXIT=7")) << pane.capture();
  pane.expectTerminalRestored("after a normal exit");
}

TEST(TerminalTmux, ACharacterWithoutAPcFormRingsTheBellAndMakesNoKey) {
  ProbePane pane;
  pane.start(kUtf8);
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  // tmux flags a bell in a window that is not the current one.
  pane.tmux("set -g monitor-bell on");
  pane.tmux("new-window -d -t probe");
  ASSERT_EQ(pane.format("#{window_bell_flag}"), "0");
  pane.sendKeys("-H e2 82 ac 6b");  // the euro sign, then k
  ASSERT_TRUE(pane.waitFor([&] { return !pane.keyWords().empty(); })) << pane.capture();
  EXPECT_EQ(pane.keyWords(), std::vector<std::string>{"256B"});
  EXPECT_TRUE(pane.waitFor([&] { return pane.format("#{window_bell_flag}") == "1"; }));
}

TEST(TerminalTmux, TerminalIsRestoredAfterSignals) {
  struct Case {
    int sig;
    const char* status;
  };
  const Case cases[] = {{SIGTERM, "EXIT=143"},
                        {SIGHUP, "EXIT=129"},
                        {SIGINT, "EXIT=130"},
                        {SIGSEGV, "EXIT=139"},
                        {SIGABRT, "EXIT=134"}};
  for (const Case& c : cases) {
    ProbePane pane;
    pane.start(kUtf8);
    ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
    pid_t pid = pane.probePid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.sig), 0);
    ASSERT_TRUE(pane.waitForText(c.status)) << "signal " << c.sig << "\n" << pane.capture();
    pane.expectTerminalRestored("after signal " + std::to_string(c.sig));
  }
}

TEST(TerminalTmux, ResizeRedraws) {
  ProbePane pane;
  pane.start(kUtf8);
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  // Spoil the pane behind the front end's back; only a full redraw mends it.
  std::string tty = pane.format("#{pane_tty}");
  {
    std::ofstream out(tty);
    out << "\x1b[2J\x1b[HSPOILT" << std::flush;
  }
  ASSERT_TRUE(pane.waitFor([&] {
    std::string s = pane.capture();
    return s.find("SPOILT") != std::string::npos && s.find("READY") == std::string::npos;
  }));

  pane.resize(60, 20);
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  std::vector<std::string> small = splitLines(pane.capture());
  EXPECT_EQ(small.size(), 20u);
  EXPECT_EQ(small[0], "0123456789ABCDEF");
  EXPECT_EQ(pane.capture().find("SPOILT"), std::string::npos);

  {
    std::ofstream out(tty);
    out << "\x1b[2J\x1b[HSPOILT" << std::flush;
  }
  ASSERT_TRUE(pane.waitForText("SPOILT"));
  pane.resize(100, 30);
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  std::vector<std::string> large = splitLines(pane.capture());
  EXPECT_EQ(large.size(), 30u);
  EXPECT_EQ(large[4], "TERMPROBE READY");
  for (size_t r = 25; r < large.size(); ++r) EXPECT_EQ(large[r], "") << "row " << r;
  EXPECT_EQ(pane.format("#{window_width}x#{window_height}"), "100x30");
}

// The cell column at which `text` begins in a captured line, or -1.
int cellColumnOf(const std::string& line, const std::string& text) {
  size_t at = line.find(text);
  if (at == std::string::npos) return -1;
  int column = 0;
  for (size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  return column;
}

TEST(TerminalTmux, PasteIntoTheEditorArrivesWholeWithItsLines) {
  ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.path();
  std::ofstream(dir / "PASTE.HLS", std::ios::binary) << "";
  ProbePane pane;
  pane.run(kUtf8, "sh -c " + shellQuote("cd " + shellQuote(dir.string()) + " && exec " +
                                        shellQuote(kQuillo) + " PASTE.HLS"));
  ASSERT_TRUE(pane.waitForText("F2-Save")) << pane.capture();

  // 800 bytes: 21 lines ended by line feeds, and the start of a 22nd.
  std::string text;
  for (int i = 0; text.size() < 800; ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "line %02d abcdefghijklmnopqrstuvwxyz01\n", i);
    text += line;
  }
  text.resize(800);
  pane.paste(text);
  ASSERT_TRUE(pane.waitForText("Line 22   Col 24")) << pane.capture();
  pane.sendKeys("F2");

  // Saved with DOS line ends: every pasted line is a line of its own.
  std::string want;
  for (char c : text) want += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string saved;
  pane.waitFor([&] {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".hls" || entry.path().extension() == ".HLS") {
        saved = pcrun::readFile(entry.path());
        if (saved.rfind(want, 0) == 0) return true;
      }
    return false;
  });
  EXPECT_EQ(saved.substr(0, want.size()), want);
}

// As a user does it: the probe started from an interactive shell with job
// control, stopped, and brought back with fg.
TEST(TerminalTmux, SuspendGivesTheTerminalBackAndResumeTakesItAgain) {
  ProbePane pane;
  pane.run(kUtf8, "PS1=READY-PROMPT- bash --norc --noprofile --noediting -i");
  ASSERT_TRUE(pane.waitForText("READY-PROMPT-")) << pane.capture();
  pane.sendKeys(shellQuote(kProbe) + " Enter");
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  pid_t pid = pane.probePid();
  ASSERT_GT(pid, 0);
  std::string tty = pane.format("#{pane_tty}");

  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(pane.waitFor([&] { return processState(pid) == 'T'; })) << "not stopped";
  ASSERT_TRUE(pane.waitForText("Stopped")) << pane.capture();
  // The shell's screen, with the terminal's modes as they were before.
  EXPECT_EQ(pane.format("#{alternate_on}"), "0");
  EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
  EXPECT_EQ(pane.format("#{wrap_flag}"), "1");
  pane.expectPlainPaste("while stopped");
  pane.sendKeys("C-u");  // the shell's line is empty again

  pane.sendKeys("fg Enter");
  ASSERT_TRUE(pane.waitFor([&] {
    return pane.format("#{alternate_on}") == "1" &&
           pane.capture().find("TERMPROBE READY") != std::string::npos;
  })) << pane.capture();
  EXPECT_EQ(pane.format("#{wrap_flag}"), "0");
  termios raw = modesOf(tty);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  std::vector<std::string> lines = splitLines(pane.capture());
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "0123456789ABCDEF");
  EXPECT_EQ(lines[7], "KEYS:");
  // A key arrives at once, without Enter.
  pane.sendKeys("z");
  ASSERT_TRUE(pane.waitFor([&] { return !pane.keyWords().empty(); })) << pane.capture();
  EXPECT_EQ(pane.keyWords(), std::vector<std::string>{"2C7A"});

  pane.sendKeys("C-x");
  ASSERT_TRUE(pane.waitForText("READY-PROMPT-")) << pane.capture();
  pane.sendKeys("'echo EXIT=$?; stty -a' Enter");
  ASSERT_TRUE(pane.waitForText("EXIT=7")) << pane.capture();
  pane.expectTerminalRestored("after a suspend and resume");
}

TEST(TerminalTmux, NoColourShowsTheSelectedLink) {
  ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.path();
  std::ofstream(dir / "LINKS.HLS", std::ios::binary)
      << "!WINDOW 5 3 76 22\r\n!CATEGORY=MAIN \"Main\"\r\n ~(ONE)First link~\r\n"
         " ~(TWO)Second link~\r\n!CATEGORY=ONE \"One\"\r\n one\r\n"
         "!CATEGORY=TWO \"Two\"\r\n two\r\n";
  ProbePane pane;
  pane.run(std::string(kUtf8) + " NO_COLOR=1",
           "sh -c " + shellQuote("cd " + shellQuote(dir.string()) + " && exec " +
                                 shellQuote(kQuillo) + " LINKS.HLS /DR"));
  ASSERT_TRUE(pane.waitForText("Second link")) << pane.capture();
  auto look = [&](const std::string& link) {
    std::vector<std::string> lines = splitLines(pane.capture());
    auto rows = parseCapture(pane.capture(true));
    for (size_t r = 0; r < lines.size() && r < rows.size(); ++r) {
      int c = cellColumnOf(lines[r], link);
      if (c >= 0 && size_t(c) < rows[r].size()) return rows[r][size_t(c)];
    }
    ADD_FAILURE() << link << " not on the screen";
    return Cell{};
  };
  auto same = [](const Cell& a, const Cell& b) {
    return a.bold == b.bold && a.underline == b.underline && a.reverse == b.reverse &&
           a.blink == b.blink && a.fg == b.fg && a.bg == b.bg;
  };
  // The first link is selected, and looks unlike the other; Down moves the
  // selection, and the looks with it.
  Cell selected = look("First link"), other = look("Second link");
  EXPECT_FALSE(same(selected, other));
  pane.sendKeys("Down");
  ASSERT_TRUE(pane.waitFor([&] { return same(look("Second link"), selected); }))
      << pane.capture(true);
  EXPECT_TRUE(same(look("First link"), other));
}

TEST(TerminalTmux, SmallTerminalShowsTheCursorsPartAndTheSizeNeeded) {
  ProbePane pane;
  // Five rows: four of the PC screen, the cursor's (row 5) the last of them.
  pane.start(kUtf8, "", 30, 5);
  ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
  std::vector<std::string> lines = splitLines(pane.capture());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "URBIKN");
  EXPECT_EQ(lines[2], "TERMPROBE READY");
  EXPECT_EQ(lines[4], "The PC needs 80x25 (this termi");
  EXPECT_EQ(pane.format("#{cursor_y},#{cursor_x},#{cursor_flag}"), "3,10,1");

  // Grown to 80x25, all of the screen and nothing else.
  pane.resize(80, 25);
  ASSERT_TRUE(pane.waitFor([&] { return splitLines(pane.capture())[0] == "0123456789ABCDEF"; }))
      << pane.capture();
  EXPECT_EQ(pane.capture().find("The PC needs"), std::string::npos);
  EXPECT_EQ(splitLines(pane.capture())[4], "TERMPROBE READY");
  EXPECT_EQ(pane.format("#{cursor_y},#{cursor_x}"), "5,10");
}

// Nothing a pane started is left running once its test is over, whatever
// the programs in it do about the end of their terminal.
TEST(TerminalTmux, NothingOfAPaneOutlivesIt) {
  pid_t session = 0;
  {
    ProbePane pane;
    pane.start(kUtf8);
    ASSERT_TRUE(pane.waitForText("TERMPROBE READY")) << pane.capture();
    session = pane.panePid();
    ASSERT_GT(session, 0);
    ASSERT_GT(pane.probePid(), 0);
    ASSERT_EQ(processesInSession(session).size(), 2u) << "the shell and the probe";
  }
  EXPECT_EQ(processesInSession(session), std::vector<pid_t>{});
}

}  // namespace
