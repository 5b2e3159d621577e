/*
 * Checks the exact bytes a TerminalRenderer sends for a given ScreenImage. Each test fills an
 * image with cells, a character in the low byte and a PC attribute in the high one, passes it
 * through render() and compares the output or searches it. The renderer remembers what it has
 * sent, so a second call with the same object yields only the differences; the order of calls in a
 * test therefore matters, and tests that need a clean start make a new renderer. Positions in the
 * output count from 1, those in the image from 0.
 */
#include "frontends/terminal_render.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace pc {
namespace {

// How a full frame begins: cursor hidden, style reset, autowrap off, screen cleared. Tests look
// for it at the start of the output to tell a full redraw from an update.
constexpr const char* kClear = "\x1b[?25l\x1b[0m\x1b[?7l\x1b[2J";

// The default fill 0720h is a space in grey on black.
ScreenImage screenOf(int rows, int columns, uint16_t fill = 0x0720) {
  ScreenImage s;
  s.rows = rows;
  s.columns = columns;
  s.cells.assign(size_t(rows * columns), fill);
  s.cursorShape = 0x2000;  // hidden unless a test shows it
  return s;
}

// Returns the bytes of this one call. What was sent before lives on in r, so pass the same
// renderer to test an update and a new one to test a first frame.
std::string render(TerminalRenderer& r, const ScreenImage& s) {
  std::string out;
  r.render(s, out);
  return out;
}

// The bytes that are not part of an escape sequence.
std::string textOf(const std::string& out) {
  // The optional space takes in cursor shapes such as "ESC [ 3 q"; without it their bytes would
  // count as screen text.
  return std::regex_replace(out, std::regex("\x1b\\[[0-9;?]*[ ]?[A-Za-z@]"), "");
}

// Every "ESC [ row ; col H" in the output.
std::vector<std::pair<int, int>> positionsIn(const std::string& out) {
  std::vector<std::pair<int, int>> found;
  // Needs both numbers, so other sequences, among them colours that end in m, are passed over.
  std::regex pos("\x1b\\[([0-9]+);([0-9]+)H");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), pos); it != std::sregex_iterator();
       ++it)
    found.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  return found;
}

TEST(TerminalRender, KnownScreen) {
  TerminalRenderer r;
  ScreenImage s = screenOf(1, 4);
  // For 1E41h the attribute 1Eh splits into foreground Eh, bright yellow (93), and background 1,
  // blue (44). B has the same attribute and follows without a new style.
  s.cells = {0x1E41, 0x1E42, 0x07DA, 0x7000};  // "AB" yellow on blue, a box corner, 00h reversed
  s.cursorRow = 0;
  s.cursorColumn = 1;
  s.cursorShape = 0x0607;
  // After the cells come the cursor's place, column 1 sent as 2, its shape, and only then the
  // sequence that shows it.
  EXPECT_EQ(render(r, s), std::string(kClear) +
                              "\x1b[1;1H"
                              "\x1b[93;44mAB"
                              "\x1b[37;40m\u250C"
                              "\x1b[30;47m\u2007"
                              "\x1b[1;2H\x1b[3 q\x1b[?25h");
}

TEST(TerminalRender, SixteenColoursInPcOrder) {
  TerminalRenderer r;
  ScreenImage s = screenOf(1, 16);
  // For c = 9 this is 1978h: bright blue on blue, expected as 94;44. The & 7 keeps bit 15 clear,
  // so that no cell blinks.
  for (int c = 0; c < 16; ++c) s.cells[size_t(c)] = uint16_t(((c & 7) << 12) | (c << 8) | 'x');
  std::string out = render(r, s);
  // PC black, blue, green, cyan, red, magenta, brown, grey, then the bright ones.
  const int fg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const int bg[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  size_t at = 0;
  for (int c = 0; c < 16; ++c) {
    std::string want = "\x1b[" + std::to_string(fg[c]) + ";" + std::to_string(bg[c & 7]) + "mx";
    // Each search starts where the last match was found, so the colours must also come in this
    // order.
    at = out.find(want, at);
    ASSERT_NE(at, std::string::npos) << "colour " << c;
  }
}

TEST(TerminalRender, SameScreenTwiceSendsNothing) {
  TerminalRenderer r;
  ScreenImage s = screenOf(25, 80, 0x1F2E);
  s.cursorShape = 0x0607;
  s.cursorRow = 3;
  s.cursorColumn = 7;
  EXPECT_FALSE(render(r, s).empty());
  EXPECT_EQ(render(r, s), "");
}

TEST(TerminalRender, OnlyChangedCellsAreSent) {
  TerminalRenderer r;
  ScreenImage s = screenOf(25, 80, 0x0741);
  s.cursorShape = 0x0607;
  render(r, s);
  s.cells[size_t(10 * 80 + 20)] = 0x075A;
  s.cells[size_t(10 * 80 + 21)] = 0x4F59;
  // Index 10 * 80 + 20 is sent as 11;21. Z keeps the grey on black already in force and needs no
  // style; Y is the next cell and needs no position. The cursor is hidden while cells are drawn,
  // then put back and shown.
  EXPECT_EQ(render(r, s), "\x1b[?25l\x1b[11;21HZ\x1b[97;41mY\x1b[1;1H\x1b[?25h");
}

TEST(TerminalRender, MinimalStyleChanges) {
  TerminalRenderer r;
  ScreenImage s = screenOf(1, 5);
  s.cells = {0x1E61, 0x1E62, 0x1F63, 0x9F64, 0x1F65};  // ... then blink on, blink off
  std::string out = render(r, s);
  // From b to c only the foreground changes, so only 97 is sent. Blink is ended by a reset, which
  // loses the colours too, so e gets both of them again.
  EXPECT_NE(out.find("\x1b[93;44mab\x1b[97mc\x1b[5md\x1b[0;97;44me"), std::string::npos) << out;
}

TEST(TerminalRender, BitSevenBlinksOrBrightensBackground) {
  ScreenImage s = screenOf(1, 1, 0x9F41);
  // 29h and 09h differ in bit 5 alone, which says what attribute bit 7 means. With it set, 9Fh is
  // blinking white on blue; with it clear, white on bright blue (104).
  s.modeControl = 0x29;
  TerminalRenderer r;
  EXPECT_NE(render(r, s).find("\x1b[97;44;5mA"), std::string::npos);
  s.modeControl = 0x09;  // blink off: the mode-control change alone redraws the cell
  EXPECT_EQ(render(r, s), "\x1b[1;1H\x1b[0;97;104mA");
}

TEST(TerminalRender, VideoDisabledShowsBlanks) {
  TerminalRenderer r;
  ScreenImage s = screenOf(2, 3, 0x1E58);
  s.cursorShape = 0x0607;
  // 21h is 29h without bit 3, the one that enables the video.
  s.modeControl = 0x21;
  std::string out = render(r, s);
  EXPECT_EQ(textOf(out), "      ");
  EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);  // no cursor either
  s.modeControl = 0x29;
  // No cell has changed in between, yet all six must be drawn again, because the terminal holds
  // blanks.
  EXPECT_EQ(textOf(render(r, s)), "XXXXXX");
}

TEST(TerminalRender, GraphicsModesShowBlanks) {
  TerminalRenderer r;
  ScreenImage s = screenOf(1, 3, 0x1E58);
  // The cells keep their letters, so the blanks can only come from this flag.
  s.text = false;
  EXPECT_EQ(textOf(render(r, s)), "   ");
}

TEST(TerminalRender, MonochromeRendering) {
  struct Case {
    uint8_t attribute;
    std::string look;  // SGR parameters and the glyph drawn
  };
  const Case cases[] = {
      {0x07, "\x1b[0mX"},      // normal: the terminal's own colours
      {0x01, "\x1b[0;4mX"},    // underline
      {0x09, "\x1b[0;1;4mX"},  // bright underline
      {0x0F, "\x1b[0;1mX"},    // intensity as bold
      {0x70, "\x1b[0;7mX"},    // reverse
      {0x87, "\x1b[0;5mX"},    // blink
      {0x17, "\x1b[0mX"},      // colours a monochrome display does not have
  };
  for (const Case& c : cases) {
    ScreenImage s = screenOf(1, 2);
    // A blinking reverse "!" first, so that every look below needs a reset.
    s.cells = {0xF021, uint16_t(c.attribute << 8 | 'X')};
    TerminalRenderer r(RenderOptions{true, true});
    std::string out = render(r, s);
    EXPECT_NE(out.find("!" + c.look), std::string::npos)
        << std::hex << int(c.attribute) << ": " << out;
    // Looks for 30 to 37, 40 to 47, 90 to 97 or 100 to 107 as a style number. The second digit is
    // required, so the 4 of an underline does not match.
    EXPECT_EQ(std::regex_search(out, std::regex("\x1b\\[[0-9;]*(3|4|9|10)[0-7][;m]")), false)
        << "a colour was sent for " << std::hex << int(c.attribute);
  }
}

TEST(TerminalRender, MonochromeHidesBlackOnBlack) {
  // Black on black with each combination of the intensity and blink bits, which must not make the
  // character visible.
  for (uint8_t attribute : {0x00, 0x08, 0x80, 0x88}) {
    TerminalRenderer r(RenderOptions{true, true});
    ScreenImage s = screenOf(1, 1, 0x0758);
    // Draws a visible X first, so that the blank afterwards is a change that has to be sent.
    EXPECT_EQ(textOf(render(r, s)), "X");
    s.cells[0] = uint16_t(attribute << 8 | 'X');
    EXPECT_EQ(textOf(render(r, s)), " ") << std::hex << int(attribute);
  }
}

TEST(TerminalRender, ModeSevenRendersMonochrome) {
  TerminalRenderer r;
  ScreenImage s = screenOf(1, 1, 0x0158);
  s.monochrome = true;
  // The renderer has default options here: the image's own flag is enough. The style is fresh from
  // the clear, so the underline needs no reset before it.
  EXPECT_NE(render(r, s).find("\x1b[4mX"), std::string::npos);
}

TEST(TerminalRender, AsciiStandInsWithoutUtf8) {
  TerminalRenderer r(RenderOptions{false, false});
  ScreenImage s = screenOf(1, 6);
  // Three pieces of a box, a shade, an accented letter and code 0, each with one ASCII character
  // in its place, so that the columns still line up.
  s.cells = {0x07DA, 0x07C4, 0x07BF, 0x07B0, 0x0782, 0x0700};
  std::string out = render(r, s);
  EXPECT_EQ(textOf(out), "+-+#e ");
  for (unsigned char c : out) EXPECT_LT(c, 0x80);
}

TEST(TerminalRender, ControlBytesInScreenMemoryAreNeverSentRaw) {
  for (bool utf8 : {true, false}) {
    TerminalRenderer r(RenderOptions{utf8, false});
    ScreenImage s = screenOf(25, 80);
    // 2000 cells run through all 256 codes more than seven times. Bytes from 80h up are allowed
    // below, since UTF-8 needs them.
    for (int i = 0; i < 2000; ++i) s.cells[size_t(i)] = uint16_t(0x0700 | (i & 0xFF));
    std::string text = textOf(render(r, s));
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << int(c);
    EXPECT_EQ(text.find("\x1b"), std::string::npos);
  }
}

// Row r of the screen shows the letter 'a' + r in every cell.
ScreenImage rowLetters(int rows, int columns) {
  // Up to 26 rows stay within the alphabet; the tests use 25, a to y.
  ScreenImage s = screenOf(rows, columns);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      s.cells[size_t(r * columns + c)] = uint16_t(0x0700 | ('a' + r));
  return s;
}

// The text textOf() should give for a part of a rowLetters() screen, whichever columns are shown,
// since a row has the same letter throughout.
std::string rowsOfLetters(int firstRow, int rows, int columns) {
  std::string text;
  for (int r = firstRow; r < firstRow + rows; ++r)
    text += std::string(size_t(columns), char('a' + r));
  return text;
}

TEST(TerminalRender, SmallerTerminalShowsThePartAroundTheCursorAndTheSizeNeeded) {
  TerminalRenderer r;
  // Rows come first here, while the notice names columns first: 40x10.
  r.resize(10, 40);
  ScreenImage s = rowLetters(25, 80);
  s.cursorShape = 0x0607;
  s.cursorRow = 20;
  s.cursorColumn = 50;
  std::string out = render(r, s);
  // The whole notice has 41 characters, so here it loses its closing bracket.
  const std::string notice = "The PC needs 80x25 (this terminal: 40x10";  // cut to 40 columns
  // Nine rows of the screen, the last the cursor's, its column the last shown.
  EXPECT_EQ(textOf(out), rowsOfLetters(12, 9, 40) + notice);
  for (auto [row, col] : positionsIn(out)) {
    EXPECT_LE(row, 10);
    EXPECT_LE(col, 40);
  }
  EXPECT_NE(out.find("\x1b[10;1H\x1b[0;7m" + notice), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[9;40H"), std::string::npos) << "cursor";
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);

  // Within the part shown the cursor moves alone; out of it, the part follows.
  s.cursorRow = 14;
  out = render(r, s);
  EXPECT_EQ(out, "\x1b[3;40H");
  // Row 3, column 2 lies above and to the left of the part, which moves only until the cursor is
  // at its top left: rows 3 to 11, columns 2 to 41.
  s.cursorRow = 3;
  s.cursorColumn = 2;
  out = render(r, s);
  EXPECT_EQ(out.rfind(kClear, 0), 0u);
  EXPECT_EQ(textOf(out), rowsOfLetters(3, 9, 40) + notice);
  EXPECT_NE(out.find("\x1b[1;1H"), std::string::npos) << "cursor at the top left of the part";

  // A hidden cursor leaves the part where it is.
  s.cursorShape = 0x2000;
  s.cursorRow = 24;
  // Column 5 is the fourth of the columns shown from 2 on, hence 1;4 below. Row 24 would have
  // moved the part had the cursor been visible.
  s.cells[3 * 80 + 5] = 0x0721;
  out = render(r, s);
  EXPECT_EQ(textOf(out), "!");
  EXPECT_NE(out.find("\x1b[1;4H"), std::string::npos) << ::testing::PrintToString(out);

  // Grown back to 80x25: everything, without the notice.
  r.resize(25, 80);
  out = render(r, s);
  EXPECT_EQ(out.rfind(kClear, 0), 0u);
  std::string all = rowsOfLetters(0, 25, 80);
  all[3 * 80 + 5] = '!';
  EXPECT_EQ(textOf(out), all);
}

TEST(TerminalRender, NarrowTerminalWithRowsToSpareHasTheNoticeBelowTheScreen) {
  TerminalRenderer r;
  r.resize(30, 60);
  std::string out = render(r, rowLetters(25, 80));
  // All 25 rows fit, only the columns are cut. The notice takes row 26, its 41 characters filled
  // up with 19 spaces to the width of 60.
  EXPECT_EQ(textOf(out), rowsOfLetters(0, 25, 60) + "The PC needs 80x25 (this terminal: 60x30)" +
                             std::string(19, ' '));
  EXPECT_NE(out.find("\x1b[26;1H"), std::string::npos);
}

TEST(TerminalRender, LargerTerminalGetsScreenAtTopLeft) {
  TerminalRenderer r;
  r.resize(50, 132);
  ScreenImage s = screenOf(25, 80, 0x0741);
  std::string out = render(r, s);
  EXPECT_EQ(out.rfind(kClear, 0), 0u);  // the rest of the terminal is cleared
  EXPECT_EQ(textOf(out), std::string(2000, 'A'));
  for (auto [row, col] : positionsIn(out)) {
    EXPECT_LE(row, 25);
    EXPECT_EQ(col, 1);  // with the terminal wider, each row continues where it left off
  }
}

TEST(TerminalRender, BottomRightCellIsWrittenWithAutowrapOff) {
  TerminalRenderer r;
  ScreenImage s = screenOf(25, 80, 0x0720);
  render(r, s);
  // The two changed cells are at opposite corners, so each needs a position of its own. Writing
  // the last one must not make the terminal scroll.
  s.cells.back() = 0x0758;
  s.cells[0] = 0x0759;
  std::string out = render(r, s);
  EXPECT_NE(out.find("\x1b[1;1HY"), std::string::npos);
  EXPECT_NE(out.find("\x1b[25;80HX"), std::string::npos);
  // A full frame switches autowrap off before it draws.
  r.invalidate();
  out = render(r, s);
  EXPECT_LT(out.find("\x1b[?7l"), out.find("\x1b[25;80H"));
}

TEST(TerminalRender, ResizeClearsAndRedraws) {
  TerminalRenderer r;
  ScreenImage s = screenOf(25, 80, 0x0741);
  render(r, s);
  // Not one cell has changed since the last frame; the call alone must bring a full one.
  r.resize(25, 80);
  std::string out = render(r, s);
  EXPECT_EQ(out.rfind(kClear, 0), 0u);
  EXPECT_EQ(textOf(out), std::string(2000, 'A'));
}

TEST(TerminalRender, FortyColumnsAfterEighty) {
  TerminalRenderer r;
  render(r, screenOf(25, 80, 0x0741));
  std::string out = render(r, screenOf(25, 40, 0x0742));
  // Without the clear, the right half would still show the A cells of the wider screen.
  EXPECT_EQ(out.rfind(kClear, 0), 0u);
  EXPECT_EQ(textOf(out), std::string(1000, 'B'));
}

TEST(TerminalRender, CursorPlaceAndShape) {
  struct Case {
    uint16_t shape;
    const char* look;  // nullptr: hidden
  };
  // The high byte is the first scan line and the low byte the last. 6 to 7 is an underline; 0 to 7
  // and 4 to 7 are blocks. Bit 5 of the high byte hides the cursor, and so does a first line below
  // the last, as in 0706h.
  const Case cases[] = {
      {0x0607, "\x1b[3 q"}, {0x0007, "\x1b[1 q"}, {0x0407, "\x1b[1 q"},
      {0x2607, nullptr},    {0x0706, nullptr},    {0x2000, nullptr},
  };
  for (const Case& c : cases) {
    TerminalRenderer r;
    ScreenImage s = screenOf(25, 80);
    s.cursorShape = c.shape;
    s.cursorRow = 24;
    s.cursorColumn = 79;
    std::string out = render(r, s);
    if (c.look) {
      EXPECT_NE(out.find(std::string("\x1b[25;80H") + c.look + "\x1b[?25h"), std::string::npos)
          << std::hex << c.shape;
    } else {
      EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos) << std::hex << c.shape;
    }
  }
  // A moved cursor is all that changes.
  TerminalRenderer r;
  ScreenImage s = screenOf(25, 80);
  s.cursorShape = 0x0607;
  render(r, s);
  s.cursorRow = 5;
  s.cursorColumn = 9;
  EXPECT_EQ(render(r, s), "\x1b[6;10H");
  s.cursorShape = 0x2607;
  EXPECT_EQ(render(r, s), "\x1b[?25l");
}

TEST(TerminalRender, LocaleDecidesUtf8) {
  struct Case {
    const char *all, *ctype, *lang;
    bool utf8;
  };
  // The first name that is set decides, in the order all, ctype, lang: "C" in the first outweighs
  // a UTF-8 name in the last. Both spellings, UTF-8 and utf8, count, and with no name set the
  // answer is false.
  const Case cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", true},  {nullptr, "C.utf8", nullptr, true},
      {"C", nullptr, "en_US.UTF-8", false},     {"", "", "de_DE.UTF-8", true},
      {nullptr, nullptr, nullptr, false},       {nullptr, nullptr, "C", false},
      {nullptr, "POSIX", "en_US.UTF-8", false}, {"en_GB.ISO-8859-1", nullptr, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(localeIsUtf8(c.all, c.ctype, c.lang), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
}

}  // namespace
}  // namespace pc
