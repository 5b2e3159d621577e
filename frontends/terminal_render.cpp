/*
 * Turns snapshots of the PC's text screen into the escape sequences that bring an ANSI terminal up
 * to date. render() picks the part that fits, translates each cell with cellLook(), compares it
 * with drawn_ and emits moves, styles and glyphs for the differences. The position, style and
 * cursor members model the terminal as it stands after the bytes produced so far, so those bytes
 * must arrive complete and in order. lines() uses the same cell and style code to give the screen
 * as plain rows, then discards that model.
 */
#include "frontends/terminal_render.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"

namespace pc {

namespace {

// The PC's colour order (blue, green, cyan, red, ...) in ANSI's (red, green,
// yellow, blue, ...).
constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kVideoEnabled = 0x08;
constexpr uint8_t kBlinkEnabled = 0x20;
constexpr uint8_t kCursorOff = 0x20;  // in the start line of the cursor shape

// DECSCUSR forms; the PC's cursor blinks.
constexpr int kBlinkingBlock = 1;
constexpr int kBlinkingUnderline = 3;

// Matches in any letter case and with or without the hyphen, so "en_US.utf8" counts. The cast is
// needed because tolower is undefined for negative char values.
bool namesUtf8(std::string_view value) {
  std::string lower;
  for (char c : value) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

}  // namespace

// The first value that is set and not empty decides alone: LC_ALL "C" gives false even when LANG
// names UTF-8.
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* value : {lcAll, lcCtype, lang})
    if (value && *value) return namesUtf8(value);
  return false;
}

// Alternate screen on, autowrap off, bracketed paste on. leaveSequence() undoes these in reverse
// order and also resets the style, cursor shape and cursor visibility that render() may have
// changed.
std::string_view enterSequence() {
  return "\x1b[?1049h\x1b[?7l\x1b[?2004h";
}

std::string_view leaveSequence() {
  return "\x1b[?2004l\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";
}

TerminalRenderer::TerminalRenderer(RenderOptions options) : options_(options) {}

// A size that is not positive falls back to the PC's own text size. The next render() repaints
// everything, even when the size is the same as before.
void TerminalRenderer::resize(int rows, int columns) {
  termRows_ = rows > 0 ? rows : layout::textRows;
  termColumns_ = columns > 0 ? columns : layout::textColumns;
  full_ = true;
}

// The low byte of a cell is the character, the high byte its attribute. In colour, 0x1F41 gives
// code 0x41 with foreground 97 (90 + 7) and background 44 (40 + 4). A colour of 0 in a Style means
// the terminal's default.
TerminalRenderer::Drawn TerminalRenderer::cellLook(const ScreenImage& screen, uint16_t cell) const {
  auto code = uint8_t(cell);
  auto attribute = uint8_t(cell >> 8);
  bool mono = options_.noColour || screen.monochrome;
  bool blinkMode = screen.modeControl & kBlinkEnabled;
  if (!screen.text || !(screen.modeControl & kVideoEnabled))
    return {0x20, mono ? Style{} : Style{30 + kAnsiOfPc[7], 40, 0}};

  Style style;
  // NO_COLOR sends colour screens through here too, so attribute 0x1F keeps just its bold:
  // foreground 7 on background 1 matches neither special case.
  if (mono) {
    uint8_t fg = attribute & 7, bg = (attribute >> 4) & 7;
    if (fg == 0 && bg == 0) return {0x20, Style{}};  // 00h, 08h, 80h, 88h are invisible
    if (fg == 0 && bg == 7)
      style.flags |= reverse;
    else if (fg == 1 && bg == 0)
      style.flags |= underline;
    if (attribute & 0x08) style.flags |= bold;
    if ((attribute & 0x80) && blinkMode) style.flags |= blink;
    return {code, style};
  }

  uint8_t fg = attribute & 0x0F, bg = (attribute >> 4) & 7;
  style.foreground = uint8_t(fg < 8 ? 30 + kAnsiOfPc[fg] : 90 + kAnsiOfPc[fg - 8]);
  style.background = uint8_t(40 + kAnsiOfPc[bg]);
  // Bit 7 means blinking or a bright background, depending on the mode: 0x9F is background 44 with
  // blink, or 104 without it.
  if (attribute & 0x80) {
    if (blinkMode)
      style.flags |= blink;
    else
      style.background = uint8_t(100 + kAnsiOfPc[bg]);
  }
  return {code, style};
}

// Takes positions counted from 0; the terminal counts from 1. A stored -1 means unknown and
// matches no real cell, which forces the move to be sent.
void TerminalRenderer::moveTo(int row, int column, std::string& out) {
  if (atRow_ == row && atColumn_ == column) return;
  out += "\x1b[";
  appendNumber(out, row + 1);
  out += ';';
  appendNumber(out, column + 1);
  out += 'H';
  atRow_ = row;
  atColumn_ = column;
}

void TerminalRenderer::setStyle(const Style& to, std::string& out) {
  if (styleKnown_ && style_ == to) return;
  // Taking something away (a flag, a colour back to the default) needs a
  // reset; adding and changing colours do not.
  bool reset = !styleKnown_ || (style_.flags & ~to.flags) ||
               (style_.foreground && !to.foreground) || (style_.background && !to.background);
  // After a reset everything that is not default must be sent again: dropping bold from 31 on 40
  // gives "0;31;40", while going from 37 to 33 on the same background gives just "33".
  Style from = reset ? Style{} : style_;
  std::string params = reset ? "0" : "";
  auto add = [&](int p) {
    if (!params.empty()) params += ';';
    appendNumber(params, p);
  };
  if (to.foreground != from.foreground) add(to.foreground);
  if (to.background != from.background) add(to.background);
  uint8_t added = to.flags & ~from.flags;
  if (added & bold) add(1);
  if (added & underline) add(4);
  if (added & blink) add(5);
  if (added & reverse) add(7);
  out += "\x1b[";
  out += params;
  out += 'm';
  style_ = to;
  styleKnown_ = true;
}

void TerminalRenderer::putGlyph(uint8_t code, std::string& out) {
  if (options_.utf8)
    cp437::appendUtf8(out, cp437::toUnicode(code));
  else
    out += cp437::asciiStandIn(code);
}

// Trailing cells and rows that show nothing are left out, and a screen with nothing visible gives
// an empty string. Empty rows above the last visible one are kept as line ends.
std::string TerminalRenderer::lines(const ScreenImage& screen) {
  // A cell shows nothing when its glyph is blank and its background is the
  // black of the screen around it (or the terminal's own, for monochrome).
  auto visible = [](const Drawn& d) {
    bool blankGlyph = d.code == 0x00 || d.code == 0x20 || d.code == 0xFF;
    bool plainBackground = d.style.background == 0 || d.style.background == 40;
    // Underline and reverse show even on a blank; bold and blink do not.
    return !blankGlyph || !plainBackground || (d.style.flags & (underline | reverse));
  };
  std::vector<int> rowEnd(size_t(std::max(0, screen.rows)), 0);  // visible cells per row
  int lastRow = -1;
  for (int r = 0; r < screen.rows; ++r)
    for (int c = 0; c < screen.columns; ++c) {
      size_t index = size_t(r * screen.columns + c);
      if (index < screen.cells.size() && visible(cellLook(screen, screen.cells[index]))) {
        rowEnd[size_t(r)] = c + 1;
        lastRow = r;
      }
    }
  std::string out;
  styleKnown_ = false;
  for (int r = 0; r <= lastRow; ++r) {
    for (int c = 0; c < rowEnd[size_t(r)]; ++c) {
      // rowEnd counts cells that exist, so this index stays inside the snapshot.
      Drawn look = cellLook(screen, screen.cells[size_t(r * screen.columns + c)]);
      setStyle(look.style, out);
      putGlyph(look.code, out);
    }
    // Reset before the line end, so that a background colour does not run on into the next line.
    if (styleKnown_ && !(style_ == Style{})) out += "\x1b[0m";
    style_ = {};
    out += "\r\n";
  }
  invalidate();
  styleKnown_ = false;
  atRow_ = atColumn_ = -1;
  return out;
}

void TerminalRenderer::followCursor(const ScreenImage& screen, bool cursorOn, int viewRows,
                                    int viewColumns) {
  // Moves the view as little as possible. With 80 columns, a view of 60 starting at 0 and the
  // cursor at 70, it starts at 70 - 60 + 1 = 11. With the cursor off (-1) the view stays where it
  // is, apart from the clamp that keeps it within the screen.
  auto follow = [](int& first, int at, int size, int view) {
    if (view >= size) {
      first = 0;
      return;
    }
    if (at >= 0 && at < size) {
      if (at < first) first = at;
      if (at >= first + view) first = at - view + 1;
    }
    first = std::clamp(first, 0, size - view);
  };
  follow(top_, cursorOn ? screen.cursorRow : -1, screen.rows, viewRows);
  follow(left_, cursorOn ? screen.cursorColumn : -1, screen.columns, viewColumns);
}

void TerminalRenderer::drawSizeNotice(const ScreenImage& screen, int row, std::string& out) {
  std::string notice =
      "The PC needs " + std::to_string(screen.columns) + "x" + std::to_string(screen.rows) +
      " (this terminal: " + std::to_string(termColumns_) + "x" + std::to_string(termRows_) + ")";
  // Padded or cut to the full width, so the row is covered exactly; the position after its last
  // column is then treated as unknown.
  notice.resize(size_t(termColumns_), ' ');
  moveTo(row, 0, out);
  setStyle(Style{0, 0, reverse}, out);
  out += notice;
  atRow_ = atColumn_ = -1;
}

// Appends nothing when the terminal is already up to date; TerminalFrontEnd::draw() tells by the
// length of `out` whether a frame showed anything.
void TerminalRenderer::render(const ScreenImage& screen, std::string& out) {
  auto start = uint8_t(screen.cursorShape >> 8), end = uint8_t(screen.cursorShape);
  bool cursorOn = screen.text && (screen.modeControl & kVideoEnabled) && !(start & kCursorOff) &&
                  (start & 0x1F) <= (end & 0x1F);

  // A terminal too small for the PC screen shows the part of it around the
  // cursor, and a line that says so: below the PC screen when there is room
  // for one, else on the terminal's last row.
  bool cropped = screen.rows > termRows_ || screen.columns > termColumns_;
  // For a 25x80 PC screen, a 30x60 terminal has the notice on row 25 under all 25 rows; a 24x80
  // one has it on row 23 and shows 23 rows. A terminal of one row shows just the notice.
  int noticeRow = !cropped ? -1 : termRows_ > screen.rows ? screen.rows : termRows_ - 1;
  int viewRows = std::min(screen.rows, cropped ? std::max(0, noticeRow) : termRows_);
  int viewColumns = std::min(screen.columns, termColumns_);
  int top = top_, left = left_;
  followCursor(screen, cursorOn, viewRows, viewColumns);
  // drawn_ is indexed by PC cell, not by terminal position, so once the view moves it no longer
  // tells what stands where.
  if (top != top_ || left != left_) full_ = true;

  std::string body;
  if (screen.rows != shownRows_ || screen.columns != shownColumns_) full_ = true;
  // Kept because full_ is cleared below, before the notice is due. The notice depends on the two
  // sizes alone, and a change of either forces a full frame.
  bool fullFrame = full_;
  if (full_) {
    // After this the terminal shows blanks in its default style everywhere.
    body += "\x1b[?25l\x1b[0m\x1b[?7l\x1b[2J";
    style_ = {};
    styleKnown_ = true;
    atRow_ = atColumn_ = -1;
    cursorShown_ = false;
    cursorForm_ = -1;
    shownRows_ = screen.rows;
    shownColumns_ = screen.columns;
    drawn_.assign(size_t(std::max(0, screen.rows * screen.columns)), Drawn{});
    full_ = false;
  }

  for (int r = 0; r < viewRows; ++r) {
    for (int c = 0; c < viewColumns; ++c) {
      size_t index = size_t((top_ + r) * screen.columns + left_ + c);
      // A cell the snapshot lacks counts as a blank with attribute 07h.
      uint16_t cell = index < screen.cells.size() ? screen.cells[index] : 0x0720;
      Drawn want = cellLook(screen, cell);
      if (drawn_[index] == want) continue;
      moveTo(r, c, body);
      setStyle(want.style, body);
      putGlyph(want.code, body);
      drawn_[index] = want;
      // Autowrap is off: at the last column the cursor stays put, or where a
      // terminal puts it then is not worth guessing.
      if (c + 1 < termColumns_)
        atColumn_ = c + 1;
      else
        atRow_ = atColumn_ = -1;
    }
  }
  if (fullFrame && cropped) drawSizeNotice(screen, noticeRow, body);

  int cursorRow = screen.cursorRow - top_, cursorColumn = screen.cursorColumn - left_;
  bool visible = cursorOn && cursorRow >= 0 && cursorRow < viewRows && cursorColumn >= 0 &&
                 cursorColumn < viewColumns;
  int lines = (end & 0x1F) - (start & 0x1F) + 1;
  int cellHeight = screen.monochrome ? 14 : 8;
  int form = lines * 2 >= cellHeight ? kBlinkingBlock : kBlinkingUnderline;

  bool cursorSame =
      visible == cursorShown_ &&
      (!visible || (atRow_ == cursorRow && atColumn_ == cursorColumn && form == cursorForm_));
  if (body.empty() && cursorSame) return;
  // Hidden while cells are drawn, so that it is not seen jumping about; it is shown again below
  // once in place.
  if (!body.empty() && cursorShown_) {
    out += "\x1b[?25l";
    cursorShown_ = false;
  }
  // The body must go out before the final move: atRow_ and atColumn_ already say where it leaves
  // the cursor.
  out += body;
  if (visible) {
    moveTo(cursorRow, cursorColumn, out);
    if (form != cursorForm_) {
      out += "\x1b[";
      appendNumber(out, form);
      out += " q";
      cursorForm_ = form;
    }
    if (!cursorShown_) out += "\x1b[?25h";
    cursorShown_ = true;
  } else if (cursorShown_) {
    out += "\x1b[?25l";
    cursorShown_ = false;
  }
}

}  // namespace pc
