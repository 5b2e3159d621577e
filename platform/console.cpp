#include "platform/console.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "platform/bios.h"
#include "platform/console_attributes.h"
#include "platform/console_decoder.h"
#include "platform/frontend.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr uint8_t kVideo = 0x10;

// The screen as the BIOS data area describes it, read afresh for every
// character: programs and hooks may change any of it between two.
struct Screen {
  uint8_t mode = 3, page = 0, rows = layout::textRows, columns = layout::textColumns;
  uint8_t row = 0, column = 0;
  uint16_t segment = layout::colourText, pageStart = 0;

  bool textMode() const { return mode <= 3 || mode == 7; }
  bool mono() const { return mode == 7; }
  bool lastColumn() const { return column + 1 >= columns; }
  bool bottomRow() const { return row + 1 >= rows; }
  uint16_t cellOffset(int r, int c) const { return uint16_t(pageStart + (r * columns + c) * 2); }
};

// A character the BIOS teletype acts on instead of showing.
bool teletypeActsOn(uint8_t code) {
  return code == 0x07 || code == 0x08 || code == 0x0A || code == 0x0D;
}

}  // namespace

struct Console::State final : ConsoleSink {
  explicit State(Pc& machine) : pc(machine), memory(machine.memory()) {}

  Pc& pc;
  Memory& memory;
  ConsoleDecoder decoder;
  TextAttributes attributes;
  bool autowrap = true;
  std::optional<std::pair<uint8_t, uint8_t>> savedCursor;  // row, column
  std::optional<uint16_t> shapeBeforeHiding;
  std::function<void(std::string_view)> replySink;
  const FarPtr biosVideo = Bios::entry(kVideo);

  Screen screen() const {
    using namespace layout;
    Screen s;
    s.mode = memory.byte(biosData, bda::videoMode);
    s.page = memory.byte(biosData, bda::activePage) & 7;
    uint8_t columns = memory.byte(biosData, bda::columns);
    uint8_t lastRow = memory.byte(biosData, bda::rows);
    s.columns = columns ? columns : uint8_t(textColumns);
    s.rows = lastRow ? uint8_t(lastRow + 1) : uint8_t(textRows);
    uint16_t pos = memory.word(biosData, uint16_t(bda::cursorPos + 2 * s.page));
    s.row = uint8_t(pos >> 8);
    s.column = uint8_t(pos);
    s.segment = pc.textSegment();
    s.pageStart = memory.word(biosData, bda::pageStart);
    return s;
  }
  uint8_t attribute(const Screen& s) const { return attributes.byte(s.mono()); }

  // --- BIOS video calls ---
  void video(uint16_t ax, uint16_t bx, uint16_t cx = 0, uint16_t dx = 0) {
    // A fresh register set per call: a hook may write to this console from
    // inside the call, and the registers it chains with must stay ours.
    Regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    // With nothing hooked into int 10h nobody could see the call: go to the
    // BIOS straight away (write() keeps the front end's frames coming).
    if (pc.vector(kVideo) == biosVideo)
      pc.bios().videoService(r);
    else
      pc.interrupt(kVideo, r);
  }
  void teletype(const Screen& s, uint8_t code, uint8_t attr) {
    video(uint16_t(0x0E00 | code), uint16_t((s.page << 8) | attr));
  }
  void writeCharacter(const Screen& s, uint8_t code, uint8_t attr) {
    video(uint16_t(0x0900 | code), uint16_t((s.page << 8) | attr), 1);
  }
  void setCursor(const Screen& s, int row, int column) {
    row = std::clamp(row, 0, s.rows - 1);
    column = std::clamp(column, 0, s.columns - 1);
    video(0x0200, uint16_t(s.page << 8), 0, uint16_t((row << 8) | column));
  }
  // Scrolls the window up (function 06h) or down (07h) by `lines`, blanking
  // in the current attribute; 0 lines, or as many as the window has, blank it.
  void scroll(const Screen& s, bool up, int lines, int top, int left, int bottom, int right) {
    if (lines >= bottom - top + 1) lines = 0;
    video(uint16_t(((up ? 0x06 : 0x07) << 8) | lines), uint16_t(attribute(s) << 8),
          uint16_t((top << 8) | left), uint16_t((bottom << 8) | right));
  }
  void blank(const Screen& s, int top, int left, int bottom, int right) {
    scroll(s, true, 0, top, left, bottom, right);
  }

  // The cell under the cursor takes the attribute, so that teletype output,
  // which keeps a cell's attribute in text modes, lands in that colour.
  void paintCursorCell(const Screen& s, uint8_t attr) {
    if (!s.textMode() || s.row >= s.rows || s.column >= s.columns) return;
    memory.setByte(s.segment, uint16_t(s.cellOffset(s.row, s.column) + 1), attr);
  }

  // Printable ASCII on page 0 of a text mode with nothing hooked into int 10h,
  // or only hooks that say they hand the run on unchanged: written exactly as
  // teletype output would write it, without a BIOS call per character (no
  // hook would see those calls). Returns false when the run must go the
  // ordinary way.
  bool reachesBiosUnchanged(std::string_view run) {
    FarPtr at = pc.vector(kVideo);
    for (int hooks = 0; at != biosVideo; ++hooks) {
      Pc::PlainRunCheck check = pc.plainRunCheck(at);
      if (!check || hooks == 8 || !check(run, at)) return false;
    }
    return true;
  }

  bool showPlainRun(std::string_view run) {
    if (!reachesBiosUnchanged(run)) return false;
    Screen s = screen();
    if (!s.textMode() || s.page != 0 || s.pageStart != 0 || s.rows != layout::textRows ||
        s.columns > layout::textColumns || s.row >= s.rows || s.column >= s.columns)
      return false;
    uint8_t attr = attribute(s);
    for (char ch : run) {
      uint8_t* cell = memory.at(s.segment, s.cellOffset(s.row, s.column));
      cell[0] = uint8_t(ch);
      cell[1] = attr;
      if (!autowrap && s.lastColumn()) continue;
      if (++s.column < s.columns) continue;
      s.column = 0;
      if (!s.bottomRow()) {
        ++s.row;
        continue;
      }
      // As teletype does: the new line takes the attribute of the cell the
      // cursor has moved to.
      uint8_t blank = memory.byte(s.segment, uint16_t(s.cellOffset(s.row, 0) + 1));
      video(0x0601, uint16_t(blank << 8), 0, uint16_t(((s.rows - 1) << 8) | (s.columns - 1)));
    }
    memory.setWord(layout::biosData, layout::bda::cursorPos, uint16_t((s.row << 8) | s.column));
    return true;
  }

  // --- What the decoder hands over ---
  void showCharacter(uint8_t code) override {
    Screen s = screen();
    uint8_t attr = attribute(s);
    if (teletypeActsOn(code)) {
      showGlyph(s, code, attr);
    } else if (!autowrap && s.lastColumn()) {
      writeCharacter(s, code, attr);
    } else {
      paintCursorCell(s, attr);
      teletype(s, code, attr);
    }
  }

  // The glyphs of BEL, BS, LF and CR: written as characters, the cursor moved
  // on as teletype output would move it.
  void showGlyph(const Screen& s, uint8_t code, uint8_t attr) {
    writeCharacter(s, code, attr);
    if (!autowrap && s.lastColumn()) return;
    int row = s.row, column = s.column + 1;
    if (column >= s.columns) column = 0, ++row;
    if (row >= s.rows) {
      scroll(s, true, 1, 0, 0, s.rows - 1, s.columns - 1);
      row = s.rows - 1;
    }
    setCursor(s, row, column);
  }

  void control(uint8_t byte) override {
    Screen s = screen();
    switch (byte) {
      case 0x09: {
        int blanks = 8 - s.column % 8;
        for (int i = 0; i < blanks; ++i) showCharacter(' ');
        return;
      }
      case 0x0A:
        // A line feed on the bottom row scrolls, and the BIOS blanks the new
        // line in the attribute of the cell under the cursor.
        if (s.bottomRow()) paintCursorCell(s, attribute(s));
        teletype(s, byte, attribute(s));
        return;
      case 0x07:
      case 0x08:
      case 0x0D:
        teletype(s, byte, attribute(s));
        return;
      default:
        return;  // NUL does nothing
    }
  }

  void escape(char final) override {
    if (final == '7') saveCursor();
    if (final == '8') restoreCursor();
  }

  void controlSequence(const ControlSequence& seq) override {
    if (seq.intermediate != 0) return;
    for (const auto& command : kCommands) {
      if (command.marker == seq.marker && command.final == seq.final) {
        (this->*command.run)(seq);
        return;
      }
    }
  }

  // --- Control sequences ---
  void cursorPosition(const ControlSequence& q) {
    setCursor(screen(), q.param(0, 1) - 1, q.param(1, 1) - 1);
  }
  void cursorUp(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, s.row - q.param(0, 1), s.column);
  }
  void cursorDown(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, s.row + q.param(0, 1), s.column);
  }
  void cursorForward(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, s.row, s.column + q.param(0, 1));
  }
  void cursorBack(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, s.row, s.column - q.param(0, 1));
  }
  void nextLine(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, s.row + q.param(0, 1), 0);
  }
  void previousLine(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, s.row - q.param(0, 1), 0);
  }
  void columnAbsolute(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, s.row, q.param(0, 1) - 1);
  }
  void rowAbsolute(const ControlSequence& q) {
    Screen s = screen();
    setCursor(s, q.param(0, 1) - 1, s.column);
  }
  void saveCursor(const ControlSequence& = {}) {
    Screen s = screen();
    savedCursor = {s.row, s.column};
  }
  void restoreCursor(const ControlSequence& = {}) {
    Screen s = screen();
    if (savedCursor) {
      setCursor(s, savedCursor->first, savedCursor->second);
    } else {
      setCursor(s, 0, 0);
    }
  }

  void eraseDisplay(const ControlSequence& q) {
    Screen s = screen();
    int row = std::min<int>(s.row, s.rows - 1), column = std::min<int>(s.column, s.columns - 1);
    int right = s.columns - 1, bottom = s.rows - 1;
    switch (q.param(0, 0)) {
      case 0:
        blank(s, row, column, row, right);
        if (row < bottom) blank(s, row + 1, 0, bottom, right);
        return;
      case 1:
        if (row > 0) blank(s, 0, 0, row - 1, right);
        blank(s, row, 0, row, column);
        return;
      case 2:
        blank(s, 0, 0, bottom, right);
        setCursor(s, 0, 0);  // as ANSI.SYS does
        return;
      default:
        return;
    }
  }
  void eraseLine(const ControlSequence& q) {
    Screen s = screen();
    int row = std::min<int>(s.row, s.rows - 1), column = std::min<int>(s.column, s.columns - 1);
    switch (q.param(0, 0)) {
      case 0:
        blank(s, row, column, row, s.columns - 1);
        return;
      case 1:
        blank(s, row, 0, row, column);
        return;
      case 2:
        blank(s, row, 0, row, s.columns - 1);
        return;
      default:
        return;
    }
  }
  void insertLines(const ControlSequence& q) {
    Screen s = screen();
    if (s.row >= s.rows) return;
    scroll(s, false, std::min<int>(q.param(0, 1), s.rows), s.row, 0, s.rows - 1, s.columns - 1);
  }
  void deleteLines(const ControlSequence& q) {
    Screen s = screen();
    if (s.row >= s.rows) return;
    scroll(s, true, std::min<int>(q.param(0, 1), s.rows), s.row, 0, s.rows - 1, s.columns - 1);
  }
  void eraseCharacters(const ControlSequence& q) {
    Screen s = screen();
    if (s.row >= s.rows || s.column >= s.columns) return;
    int right = std::min<int>(s.column + q.param(0, 1) - 1, s.columns - 1);
    blank(s, s.row, s.column, s.row, right);
  }
  // No BIOS function shifts cells along a row: insertion and deletion move
  // them in screen memory and blank the cells left over through the BIOS.
  void insertCharacters(const ControlSequence& q) {
    Screen s = screen();
    if (!s.textMode() || s.row >= s.rows || s.column >= s.columns) return;
    int n = std::min<int>(q.param(0, 1), s.columns - s.column);
    for (int c = s.columns - 1; c >= s.column + n; --c)
      memory.setWord(s.segment, s.cellOffset(s.row, c),
                     memory.word(s.segment, s.cellOffset(s.row, c - n)));
    blank(s, s.row, s.column, s.row, s.column + n - 1);
  }
  void deleteCharacters(const ControlSequence& q) {
    Screen s = screen();
    if (!s.textMode() || s.row >= s.rows || s.column >= s.columns) return;
    int n = std::min<int>(q.param(0, 1), s.columns - s.column);
    for (int c = s.column; c + n < s.columns; ++c)
      memory.setWord(s.segment, s.cellOffset(s.row, c),
                     memory.word(s.segment, s.cellOffset(s.row, c + n)));
    blank(s, s.row, s.columns - n, s.row, s.columns - 1);
  }

  void selectGraphicRendition(const ControlSequence& q) { attributes.apply(q); }

  void deviceStatusReport(const ControlSequence& q) {
    if (!replySink || q.count == 0) return;
    if (q.params[0] == 5) {
      replySink("\x1b[0n");
    } else if (q.params[0] == 6) {
      Screen s = screen();
      char answer[24];
      int n = std::snprintf(answer, sizeof answer, "\x1b[%d;%dR", s.row + 1, s.column + 1);
      replySink(std::string_view(answer, size_t(n)));
    }
  }

  // "ESC [ = n h" and "ESC [ = n l": video mode n (0-6) or line wrap (7).
  void screenMode(const ControlSequence& q, bool set) {
    if (q.count == 0) return;
    uint16_t n = q.params[0];
    if (n <= 6) video(n, 0);
    if (n == 7) autowrap = set;
  }
  void setScreenMode(const ControlSequence& q) { screenMode(q, true); }
  void resetScreenMode(const ControlSequence& q) { screenMode(q, false); }

  // "ESC [ ? n h" and "ESC [ ? n l": autowrap (7) and cursor visibility (25).
  void privateMode(const ControlSequence& q, bool set) {
    for (size_t i = 0; i < q.count; ++i) {
      if (q.params[i] == 7) autowrap = set;
      if (q.params[i] == 25) cursorVisible(set);
    }
  }
  void setPrivateMode(const ControlSequence& q) { privateMode(q, true); }
  void resetPrivateMode(const ControlSequence& q) { privateMode(q, false); }

  // Bit 5 of the start line hides the cursor; showing it again brings back
  // the shape it had, or the mode's usual one.
  void cursorVisible(bool visible) {
    constexpr uint16_t hidden = 0x2000;
    uint16_t shape = memory.word(layout::biosData, layout::bda::cursorShape);
    if (!visible) {
      if (shape & hidden) return;
      shapeBeforeHiding = shape;
      video(0x0100, 0, uint16_t(shape | hidden));
      return;
    }
    if (!(shape & hidden)) return;
    uint16_t usual = screen().mono() ? 0x0B0C : 0x0607;
    video(0x0100, 0, shapeBeforeHiding.value_or(usual));
    shapeBeforeHiding.reset();
  }

  struct Command {
    char marker;
    char final;
    void (State::*run)(const ControlSequence&);
  };
  static constexpr std::array<Command, 25> kCommands = {{
      {0, 'H', &State::cursorPosition},     {0, 'f', &State::cursorPosition},
      {0, 'A', &State::cursorUp},           {0, 'B', &State::cursorDown},
      {0, 'C', &State::cursorForward},      {0, 'D', &State::cursorBack},
      {0, 'E', &State::nextLine},           {0, 'F', &State::previousLine},
      {0, 'G', &State::columnAbsolute},     {0, 'd', &State::rowAbsolute},
      {0, 's', &State::saveCursor},         {0, 'u', &State::restoreCursor},
      {0, 'J', &State::eraseDisplay},       {0, 'K', &State::eraseLine},
      {0, 'L', &State::insertLines},        {0, 'M', &State::deleteLines},
      {0, 'X', &State::eraseCharacters},    {0, '@', &State::insertCharacters},
      {0, 'P', &State::deleteCharacters},   {0, 'm', &State::selectGraphicRendition},
      {0, 'n', &State::deviceStatusReport}, {'=', 'h', &State::setScreenMode},
      {'=', 'l', &State::resetScreenMode},  {'?', 'h', &State::setPrivateMode},
      {'?', 'l', &State::resetPrivateMode},
  }};
};

Console::Console(Pc& pc) : pc_(pc), state_(std::make_unique<State>(pc_)) {}

Console::~Console() = default;

void Console::write(std::string_view bytes) {
  State& st = *state_;
  pc_.noteActivity();
  pc_.tick();
  auto printable = [](char ch) { return ch >= 0x20 && ch < 0x7F; };
  for (size_t i = 0; i < bytes.size();) {
    // Plain printable ASCII outside any sequence goes straight out.
    if (printable(bytes[i]) && st.decoder.idle()) {
      size_t end = i + 1;
      while (end < bytes.size() && printable(bytes[end])) ++end;
      std::string_view run = bytes.substr(i, end - i);
      if (!st.showPlainRun(run))
        for (char ch : run) st.showCharacter(uint8_t(ch));
      i = end;
    } else {
      st.decoder.feed(static_cast<uint8_t>(bytes[i++]), st);
    }
  }
}

void Console::setReplySink(std::function<void(std::string_view)> sink) {
  state_->replySink = std::move(sink);
}

}  // namespace pc
