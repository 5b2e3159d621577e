/*
 * Feeds the console UTF-8 text and ANSI escape sequences and checks the cells, attributes and
 * cursor it leaves in PC memory. ConsoleMachine boots a PC with a console on it and reads the
 * active page through the BIOS data area, so the checks follow page and mode changes; its hook on
 * int 10h records which BIOS calls were made. Tables cover escape sequences and colour renditions,
 * and a round trip redraws whole screens of arbitrary cells. The last tests take the decoder
 * alone, with a sink that logs what it splits out, and the colour mapping alone.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios.h"
#include "platform/console_attributes.h"
#include "platform/console_decoder.h"
#include "platform/cp437.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc {
namespace {

namespace bda = layout::bda;

Settings withAdapter(Adapter adapter) {
  Settings s;
  s.adapter = adapter;
  return s;
}

// A booted machine with a console on it, and views of its active page.
class ConsoleMachine {
 public:
  // machine is built from the member settings, not from the moved-from s. The members are
  // initialised in declaration order, so settings and fe must stay ahead of machine, and machine
  // ahead of console.
  explicit ConsoleMachine(Settings s = {}) : settings(std::move(s)), machine(settings, fe) {}

  Settings settings;
  testing::FakeFrontEnd fe;
  Pc machine;
  Console console{machine};

  // Byte offset in the text segment, counted from the active page's start and the current width.
  // With page 1 at 0x1000 and 80 columns, row 1, column 2 is 0x1000 + 82 * 2 = 0x10A4.
  uint16_t cellOffset(int row, int column) {
    return uint16_t(machine.memory().word(layout::biosData, bda::pageStart) +
                    (row * columns() + column) * 2);
  }
  uint8_t character(int row, int column) {
    return machine.memory().byte(machine.textSegment(), cellOffset(row, column));
  }
  uint8_t attribute(int row, int column) {
    return machine.memory().byte(machine.textSegment(), uint16_t(cellOffset(row, column) + 1));
  }
  int columns() { return machine.memory().byte(layout::biosData, bda::columns); }
  std::string row(int r) {
    std::string s;
    for (int c = 0; c < columns(); ++c) s.push_back(char(character(r, c)));
    return s;
  }
  // Each page has its own cursor word, row in the high byte and column in the low one: 0x1828 is
  // row 24, column 40.
  std::pair<int, int> cursor() {
    uint8_t page = machine.memory().byte(layout::biosData, bda::activePage);
    uint16_t w = machine.memory().word(layout::biosData, uint16_t(bda::cursorPos + 2 * page));
    return {w >> 8, w & 0xFF};
  }
  // The attribute goes into the high byte because the word is stored low byte first and the
  // character comes first in memory.
  void putCell(int row, int column, uint8_t ch, uint8_t attr) {
    machine.memory().setWord(machine.textSegment(), cellOffset(row, column),
                             uint16_t((attr << 8) | ch));
  }
  // Row r reads "R123456789012...": its letter first, then the column's last digit.
  void fillPattern() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) putCell(r, c, uint8_t(c == 0 ? 'A' + r : '0' + c % 10), 0x07);
  }
  // Hooks int 10h: every call is recorded, then passed on unless `swallow` says no.
  std::vector<uint16_t>& hookVideo(std::function<bool(const Regs&)> swallow = {}) {
    // Fetched before the vector changes, so that the chain ends in the earlier handler.
    FarPtr previous = machine.vector(0x10);
    FarPtr entry = machine.addHandler([this, previous, swallow](Regs& r) {
      // Recorded before anything else, since the handler further on may change the registers. AX
      // holds function and character together: teletype of 'A' is 0x0E41.
      calls.push_back(r.ax);
      // True from swallow ends the call here: it is in the record but has no effect on the screen.
      if (swallow && swallow(r)) return;
      machine.callFar(previous, r);
    });
    machine.setVector(0x10, entry);
    return calls;
  }
  std::vector<uint16_t> calls;
};

// Must build the same text as fillPattern, as the tests compare rows of the screen with it.
std::string patternRow(int r) {
  std::string s(1, char('A' + r));
  for (int c = 1; c < 80; ++c) s.push_back(char('0' + c % 10));
  return s;
}
std::string blanks(size_t n = 80) {
  return std::string(n, ' ');
}

// --- Characters ---

TEST(ConsoleText, Utf8BecomesCodePage437AndUnknownCharactersAQuestionMark) {
  ConsoleMachine m;
  // e-acute, one half, light shade, euro sign (no glyph), figure space, no-break space
  m.console.write("\xc3\xa9\xc2\xbd\xe2\x96\x91\xe2\x82\xac\xe2\x80\x87\xc2\xa0");
  // The length is given because the figure space becomes code 0, which would otherwise end the
  // literal. The euro sign has no code and shows as '?'.
  EXPECT_EQ(m.row(0).substr(0, 6), std::string("\x82\xab\xb0?\x00\xff", 6));
  EXPECT_EQ(m.cursor(), std::make_pair(0, 6));
}

TEST(ConsoleText, BytesOutsideUtf8StandForThemselves) {
  struct Case {
    std::string input, shown;
  };
  const std::vector<Case> cases = {
      {"\xff", "\xff"},
      {"\xc3(", "\xc3("},                        // a lead byte without its continuation
      {"\x80\xbf", "\x80\xbf"},                  // lone continuation bytes
      {"\xc0\x80", "\xc0\x80"},                  // an overlong NUL
      {"\xed\xa0\x80", "\xed\xa0\x80"},          // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},  // past U+10FFFF
      {"\xe2\x96x", "\xe2\x96x"},                // cut short by ASCII
  };
  for (const auto& c : cases) {
    ConsoleMachine m;
    m.console.write(c.input);
    // Each malformed byte takes a cell of its own, so the cursor moves by the number of bytes.
    EXPECT_EQ(m.row(0).substr(0, c.shown.size()), c.shown) << ::testing::PrintToString(c.input);
    EXPECT_EQ(m.cursor(), std::make_pair(0, int(c.shown.size())))
        << ::testing::PrintToString(c.input);
  }
}

TEST(ConsoleText, SequenceSplitAcrossWritesIsKept) {
  ConsoleMachine m;
  m.console.write("a\xe2");
  m.console.write("\x96");
  EXPECT_EQ(m.cursor(), std::make_pair(0, 1));  // nothing shown for the unfinished part
  m.console.write("\x88z");
  EXPECT_EQ(m.row(0).substr(0, 3), "a\xdbz");  // full block
}

TEST(ConsoleText, UnfinishedSequenceBeforeAnEscapeStandsForItself) {
  ConsoleMachine m;
  // The two pending bytes must come out before the escape acts, so that x follows them in column 2
  // and is the one in red, PC colour 4.
  m.console.write("\xe2\x96\x1b[31mx");
  EXPECT_EQ(m.row(0).substr(0, 3), "\xe2\x96x");
  EXPECT_EQ(m.attribute(0, 2), 0x04);
}

TEST(ConsoleText, FFReachesTheBiosAsItselfThroughTeletype) {
  ConsoleMachine m;
  auto& calls = m.hookVideo();
  m.console.write("\xff\xff?/");
  // AH is 0Eh, teletype, and AL the character, so FFh must arrive as 0x0EFF with nothing put in
  // its place.
  EXPECT_EQ(calls, (std::vector<uint16_t>{0x0EFF, 0x0EFF, 0x0E3F, 0x0E2F}));
  EXPECT_EQ(m.row(0).substr(0, 4), "\xff\xff?/");
}

TEST(ConsoleText, CharacterSwallowedByAHookMovesNoCursor) {
  ConsoleMachine m;
  // Four characters are written but two reach the BIOS. The console has to go by the BIOS cursor:
  // counting for itself would put b in column 3.
  m.hookVideo([](const Regs& r) { return r.ax == 0x0E00 + 'Z'; });
  m.console.write("aZZb");
  EXPECT_EQ(m.row(0).substr(0, 3), "ab ");
  EXPECT_EQ(m.cursor(), std::make_pair(0, 2));
}

TEST(ConsoleText, LineControlsActThroughTeletype) {
  ConsoleMachine m;
  auto& calls = m.hookVideo();
  // The backspace steps back onto c, which X then overwrites; the bell gives the single tone and
  // moves nothing.
  m.console.write("abc\bX\r\nY\a");
  EXPECT_EQ(m.row(0).substr(0, 3), "abX");
  EXPECT_EQ(m.row(1).substr(0, 2), "Y ");
  EXPECT_EQ(m.cursor(), std::make_pair(1, 1));
  ASSERT_EQ(m.machine.tones().size(), 1u);
  for (uint16_t ax : {0x0E08, 0x0E0D, 0x0E0A, 0x0E07})
    EXPECT_NE(std::find(calls.begin(), calls.end(), ax), calls.end()) << std::hex << ax;
}

TEST(ConsoleText, OtherControlBytesShowTheirGlyphs) {
  ConsoleMachine m;
  // Vertical tab, form feed and the others here have no action on this console: each fills one
  // cell.
  m.console.write("\x01\x0b\x0c\x1c\x1f\x7f");
  EXPECT_EQ(m.row(0).substr(0, 6), "\x01\x0b\x0c\x1c\x1f\x7f");
  EXPECT_EQ(m.cursor(), std::make_pair(0, 6));
}

TEST(ConsoleText, NulShowsNothing) {
  ConsoleMachine m;
  m.console.write(std::string("a\0b", 3));
  EXPECT_EQ(m.row(0).substr(0, 3), "ab ");
}

TEST(ConsoleText, GlyphsOfLineControlsAreShownNotActedOn) {
  struct Case {
    const char* utf8;
    uint8_t code;
  };
  // These four glyphs have the codes that teletype takes as bell, backspace, line feed and
  // carriage return. They have to reach the cell another way, yet still take the current colour
  // and advance the cursor.
  for (const Case& c : {Case{"\xe2\x80\xa2", 0x07}, Case{"\xe2\x97\x98", 0x08},
                        Case{"\xe2\x97\x99", 0x0A}, Case{"\xe2\x99\xaa", 0x0D}}) {
    ConsoleMachine m;
    m.console.write(std::string("\x1b[32mab") + c.utf8 + "c");
    EXPECT_EQ(m.row(0).substr(0, 4), std::string("ab") + char(c.code) + "c") << int(c.code);
    EXPECT_EQ(m.attribute(0, 2), 0x02) << int(c.code);
    EXPECT_EQ(m.cursor(), std::make_pair(0, 4)) << int(c.code);
    EXPECT_TRUE(m.machine.tones().empty());
  }
}

TEST(ConsoleText, GlyphAtTheBottomRightWrapsAndScrollsAsTeletypeWould) {
  ConsoleMachine m;
  m.fillPattern();
  // The glyph lands in the last cell, and the wrap after it scrolls the page: it ends up in row
  // 23, the old row 23 in row 22, and the new bottom row is filled with the current attribute,
  // 0x17.
  m.console.write("\x1b[25;80H\x1b[44m\xe2\x97\x99");
  EXPECT_EQ(m.character(23, 79), 0x0A);
  EXPECT_EQ(m.row(22), patternRow(23));
  EXPECT_EQ(m.row(24), blanks());
  EXPECT_EQ(m.attribute(24, 40), 0x17);
  EXPECT_EQ(m.cursor(), std::make_pair(24, 0));
}

TEST(ConsoleText, TabAdvancesToTheNextMultipleOfEightWithBlanks) {
  ConsoleMachine m;
  m.fillPattern();
  m.console.write("\x1b[1;1Hab\tc\t\td");
  // The first tab goes from column 2 to 8, six blanks. After c in column 8 the next two go from 9
  // to 16 and on to 24, fifteen blanks. Column 25 keeps its pattern.
  EXPECT_EQ(m.row(0).substr(0, 26), "ab" + blanks(6) + "c" + blanks(15) + "d" + patternRow(0)[25]);
  // From the last column one blank reaches column 80, which is the start of the next row.
  m.console.write("\x1b[2;80H\t");
  EXPECT_EQ(m.character(1, 79), ' ');
  EXPECT_EQ(m.cursor(), std::make_pair(2, 0));
}

TEST(ConsoleText, OutputGoesToTheActivePage) {
  ConsoleMachine m;
  Regs r;
  // Function 05h of int 10h with page 1 in AL.
  r.ax = 0x0501;
  m.machine.interrupt(0x10, r);
  ASSERT_EQ(m.machine.memory().word(layout::biosData, bda::pageStart), 0x1000);
  m.console.write("\x1b[2;3H\x1b[31mab\x1b[K");
  // Cell (1, 2) of page 1 holds 'a', 0x61, under attribute 4. The same cell of page 0 is checked
  // next, since output with a fixed page start would land there.
  EXPECT_EQ(m.machine.memory().word(layout::colourText, 0x1000 + 2 * (80 + 2)), 0x0461);
  EXPECT_EQ(m.machine.memory().word(layout::colourText, 2 * (80 + 2)), 0x0720);  // page 0 untouched
  EXPECT_EQ(m.cursor(), std::make_pair(1, 4));
  EXPECT_EQ(m.attribute(1, 79), 0x04);
}

TEST(ConsoleText, AutowrapMovesOnToTheNextRow) {
  ConsoleMachine m;
  m.console.write("\x1b[1;80Hxy");
  EXPECT_EQ(m.character(0, 79), 'x');
  EXPECT_EQ(m.character(1, 0), 'y');
  EXPECT_EQ(m.cursor(), std::make_pair(1, 1));
}

TEST(ConsoleText, WithoutAutowrapTheLastColumnIsOverwrittenInPlace) {
  for (const char* off : {"\x1b[?7l", "\x1b[=7l"}) {
    ConsoleMachine m;
    m.fillPattern();
    // x fills column 78; y, z and the bullet follow one another in column 79, so the last one,
    // code 07h, remains. The bullet matters because it does not go through teletype.
    m.console.write(std::string(off) + "\x1b[25;79H\x1b[31mxyz\xe2\x80\xa2");
    EXPECT_EQ(m.character(24, 78), 'x') << off;
    EXPECT_EQ(m.character(24, 79), 0x07) << off;
    EXPECT_EQ(m.attribute(24, 79), 0x04) << off;
    EXPECT_EQ(m.row(23), patternRow(23)) << off;  // nothing scrolled
    EXPECT_EQ(m.cursor(), std::make_pair(24, 79)) << off;
    // Switching autowrap on again must take effect: a fills column 79 and b starts the next row.
    m.console.write("\x1b[?7h\x1b[1;80Hab");
    EXPECT_EQ(m.character(1, 0), 'b') << off;
  }
}

// --- Escape sequences ---

struct EscapeCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::string input;  // fed to a screen filled with the pattern, cursor at the top left
  std::pair<int, int> cursor;
  std::vector<std::pair<int, std::string>> rows;  // rows that must begin with these texts
};

class ConsoleEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ConsoleEscapeTest, HasItsEffectOnScreenAndCursor) {
  const EscapeCase& c = GetParam();
  ConsoleMachine m;
  // With every cell filled, both an erasure that goes too far and one that stops short show up.
  m.fillPattern();
  m.console.write(c.input);
  EXPECT_EQ(m.cursor(), c.cursor);
  // Each row is compared only as far as the text given for it, so a case lists just what it is
  // about.
  for (const auto& [r, text] : c.rows) EXPECT_EQ(m.row(r).substr(0, text.size()), text) << r;
}

// The row, "C12345...", that the cases beginning with a 3 in their position work on, as sequences
// count from 1.
const std::string kRow2 = patternRow(2);

// Sequences count from 1 and the expected positions from 0, so ESC[5;10H is {4, 9}; zero or
// missing parameters count as 1 and large ones stop at the edge. InsertCharacters pushes two cells
// off the row: "C1", two blanks and 76 characters make 80. Sequences that are not understood must
// vanish whole, leaving "ok" at the top left. A line feed inside a sequence acts at once and the
// sequence goes on: ESC[3, LF, ;5H still ends in row 2, column 4. Literals such as "\x1b" "7" are
// split so that the digit does not join the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Families, ConsoleEscapeTest,
    ::testing::Values(
        EscapeCase{"Position", "\x1b[5;10H", {4, 9}, {}},
        EscapeCase{"PositionF", "\x1b[5;10f", {4, 9}, {}},
        EscapeCase{"PositionDefaults", "\x1b[5;10H\x1b[H", {0, 0}, {}},
        EscapeCase{"PositionColumnOnly", "\x1b[;5H", {0, 4}, {}},
        EscapeCase{"PositionClamped", "\x1b[99;200H", {24, 79}, {}},
        EscapeCase{"PositionZeroIsOne", "\x1b[0;0H", {0, 0}, {}},
        EscapeCase{"Up", "\x1b[10;10H\x1b[3A", {6, 9}, {}},
        EscapeCase{"UpClamped", "\x1b[2;10H\x1b[9A", {0, 9}, {}},
        EscapeCase{"Down", "\x1b[10;10H\x1b[B", {10, 9}, {}},
        EscapeCase{"DownClamped", "\x1b[10;10H\x1b[60000B", {24, 9}, {}},
        EscapeCase{"Forward", "\x1b[10;10H\x1b[5C", {9, 14}, {}},
        EscapeCase{"ForwardClamped", "\x1b[10;10H\x1b[99C", {9, 79}, {}},
        EscapeCase{"Back", "\x1b[10;10H\x1b[0D", {9, 8}, {}},
        EscapeCase{"NextLine", "\x1b[10;10H\x1b[2E", {11, 0}, {}},
        EscapeCase{"PreviousLine", "\x1b[10;10H\x1b[2F", {7, 0}, {}},
        EscapeCase{"Column", "\x1b[10;10H\x1b[30G", {9, 29}, {}},
        EscapeCase{"Row", "\x1b[10;10H\x1b[3d", {2, 9}, {}},
        EscapeCase{"SaveRestore", "\x1b[5;6H\x1b[s\x1b[20;1H\x1b[u", {4, 5}, {}},
        EscapeCase{"SaveRestoreDec",
                   "\x1b[6;7H\x1b"
                   "7\x1b[H\x1b"
                   "8",
                   {5, 6},
                   {}},
        EscapeCase{"EraseBelow",
                   "\x1b[3;5H\x1b[J",
                   {2, 4},
                   {{1, patternRow(1)}, {2, "C123" + blanks(76)}, {3, blanks()}, {24, blanks()}}},
        EscapeCase{
            "EraseAbove",
            "\x1b[3;5H\x1b[1J",
            {2, 4},
            {{0, blanks()}, {1, blanks()}, {2, blanks(5) + kRow2.substr(5)}, {3, patternRow(3)}}},
        EscapeCase{"EraseAll",
                   "\x1b[3;5H\x1b[2J",
                   {0, 0},
                   {{0, blanks()}, {12, blanks()}, {24, blanks()}}},
        EscapeCase{"EraseLineRight",
                   "\x1b[3;5H\x1b[K",
                   {2, 4},
                   {{1, patternRow(1)}, {2, "C123" + blanks(76)}, {3, patternRow(3)}}},
        EscapeCase{"EraseLineLeft", "\x1b[3;5H\x1b[1K", {2, 4}, {{2, blanks(5) + kRow2.substr(5)}}},
        EscapeCase{"EraseLine",
                   "\x1b[3;5H\x1b[2K",
                   {2, 4},
                   {{1, patternRow(1)}, {2, blanks()}, {3, patternRow(3)}}},
        EscapeCase{"InsertLines",
                   "\x1b[3;7H\x1b[2L",
                   {2, 6},
                   {{1, patternRow(1)},
                    {2, blanks()},
                    {3, blanks()},
                    {4, patternRow(2)},
                    {24, patternRow(22)}}},
        EscapeCase{"DeleteLines",
                   "\x1b[3;7H\x1b[2M",
                   {2, 6},
                   {{1, patternRow(1)},
                    {2, patternRow(4)},
                    {22, patternRow(24)},
                    {23, blanks()},
                    {24, blanks()}}},
        EscapeCase{"DeleteMoreLinesThanThereAre",
                   "\x1b[24;1H\x1b[9M",
                   {23, 0},
                   {{22, patternRow(22)}, {23, blanks()}, {24, blanks()}}},
        EscapeCase{"EraseCharacters", "\x1b[3;3H\x1b[4X", {2, 2}, {{2, "C1    6789"}}},
        EscapeCase{"EraseCharactersToTheEnd",
                   "\x1b[3;78H\x1b[9X",
                   {2, 77},
                   {{2, kRow2.substr(0, 77) + blanks(3)}}},
        EscapeCase{"InsertCharacters",
                   "\x1b[3;3H\x1b[2@",
                   {2, 2},
                   {{2, "C1  23456789"}, {2, "C1  " + kRow2.substr(2, 76)}}},
        EscapeCase{"DeleteCharacters",
                   "\x1b[3;3H\x1b[2P",
                   {2, 2},
                   {{2, "C145678901"}, {2, "C1" + kRow2.substr(4) + blanks(2)}}},
        EscapeCase{"DeleteAllCharacters", "\x1b[3;3H\x1b[200P", {2, 2}, {{2, "C1" + blanks(78)}}},
        EscapeCase{"UnknownFinal", "\x1b[5;5qok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"UnknownPrivate", "\x1b[?1049hok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"Intermediate", "\x1b[2 qok\x1b[3$J", {0, 2}, {{0, "ok"}, {3, patternRow(3)}}},
        EscapeCase{"MarkerInTheMiddle", "\x1b[3?5Hok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"OscWithBel", "\x1b]0;title\aok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"OscWithSt", "\x1b]2;a\xc3\xa9\x1b\\ok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"Dcs", "\x1bPq#0;2;0;0;0\x1b\\ok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"TwoByteEscapes",
                   "\x1b"
                   "c\x1bM\x1b=ok",
                   {0, 2},
                   {{0, "ok"}, {1, patternRow(1)}}},
        EscapeCase{"CharsetDesignation", "\x1b(Bok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"EscapeRestartsSequence", "\x1b[5\x1b[2;3Hok", {1, 4}, {{1, "B1ok"}}},
        EscapeCase{"CancelledSequence", "\x1b[5\x18ok", {0, 2}, {{0, "ok"}}},
        EscapeCase{"LineFeedInsideSequence", "\x1b[3\n;5Hok", {2, 6}, {{2, "C123ok"}}},
        EscapeCase{"OverlongParameters",
                   "\x1b[2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27Hok",
                   {1, 4},
                   {{1, "B1ok"}}},
        EscapeCase{"HugeNumbers", "\x1b[99999999999999999999;3Hok", {24, 4}, {{24, "Y1ok"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleEscapes, EraseAndInsertUseTheCurrentAttribute) {
  ConsoleMachine m;
  m.fillPattern();
  // Blue background makes the attribute 0x17. ESC[2X covers columns 4 and 5 only, so column 6
  // stays 0x07; deleting a character brings the new blank in at column 79. Row 10 is touched by
  // none of them.
  m.console.write("\x1b[44m\x1b[3;1H\x1b[K\x1b[5;1H\x1b[L\x1b[7;5H\x1b[2X\x1b[9;1H\x1b[P");
  EXPECT_EQ(m.attribute(2, 40), 0x17);
  EXPECT_EQ(m.attribute(4, 40), 0x17);
  EXPECT_EQ(m.attribute(6, 4), 0x17);
  EXPECT_EQ(m.attribute(6, 6), 0x07);
  EXPECT_EQ(m.attribute(8, 79), 0x17);
  EXPECT_EQ(m.attribute(10, 40), 0x07);
}

TEST(ConsoleEscapes, CursorHidesAndShowsThroughTheBios) {
  ConsoleMachine m;
  auto& calls = m.hookVideo();
  m.console.write("\x1b[?25l");
  // Bit 0x2000 of the shape word hides the cursor. It is set through function 01h, so a hook sees
  // the change, and showing the cursor must bring back the usual 0x0607.
  EXPECT_TRUE(m.machine.memory().word(layout::biosData, bda::cursorShape) & 0x2000);
  EXPECT_EQ(calls.back(), 0x0100);
  m.console.write("\x1b[?25h");
  EXPECT_EQ(m.machine.memory().word(layout::biosData, bda::cursorShape), 0x0607);
}

TEST(ConsoleEscapes, ScreenModesSetTheVideoMode) {
  ConsoleMachine m;
  m.console.write("\x1b[=1h");
  EXPECT_EQ(m.machine.memory().byte(layout::biosData, bda::videoMode), 1);
  EXPECT_EQ(m.columns(), 40);
  // The wrap has to follow the width now in force, not one remembered from the start.
  m.console.write("\x1b[1;40Hxy");  // wraps at the 40th column now
  EXPECT_EQ(m.character(0, 39), 'x');
  EXPECT_EQ(m.character(1, 0), 'y');
  // The final l selects the mode just as h does; it does not undo the earlier choice.
  m.console.write("\x1b[=3l");
  EXPECT_EQ(m.machine.memory().byte(layout::biosData, bda::videoMode), 3);
  EXPECT_EQ(m.columns(), 80);
  // An unknown mode number and a missing one both leave mode 3 in place.
  m.console.write("\x1b[=99h\x1b[=h");
  EXPECT_EQ(m.machine.memory().byte(layout::biosData, bda::videoMode), 3);
}

TEST(ConsoleEscapes, StatusReportAnswersInOrder) {
  ConsoleMachine m;
  std::vector<std::pair<std::string, std::string>> replies;  // answer, row 1 at that moment
  // The sink runs inside write, so the lambda sees the screen as it is when the query is reached.
  // The first answer must find row 1 blank and the second must find "ab" there.
  m.console.setReplySink(
      [&](std::string_view a) { replies.emplace_back(a, m.row(1).substr(0, 2)); });
  // After "hello" the cursor is in column 6, counted from 1. The move to 30;99 is clamped first,
  // so the last answer is 25;80.
  m.console.write("hello\x1b[6n\r\nab\x1b[6n\x1b[5n\x1b[30;99H\x1b[6n");
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0], std::make_pair(std::string("\x1b[1;6R"), std::string("  ")));
  EXPECT_EQ(replies[1], std::make_pair(std::string("\x1b[2;3R"), std::string("ab")));
  EXPECT_EQ(replies[2].first, "\x1b[0n");
  EXPECT_EQ(replies[3].first, "\x1b[25;80R");
}

TEST(ConsoleEscapes, StatusReportWithoutSinkIsDropped) {
  ConsoleMachine m;
  // With nobody to take the answer it must not end up on the screen: the text starts in column 0.
  m.console.write("\x1b[6nok");
  EXPECT_EQ(m.row(0).substr(0, 3), "ok ");
}

// --- Colours ---

struct SgrCase {
  // What stands between ESC[ and the final m.
  const char* sgr;
  // Expected attribute byte on the EGA and on the mono adapter: foreground in bits 0 to 3,
  // background in bits 4 to 6, and bit 7 for blink or a bright background.
  uint8_t colour, mono;
};

void PrintTo(const SgrCase& c, std::ostream* os) {
  *os << "ESC[" << c.sgr << "m";
}

class ConsoleSgrTest : public ::testing::TestWithParam<SgrCase> {};

TEST_P(ConsoleSgrTest, AttributeLandsInTheCell) {
  const SgrCase& c = GetParam();
  // A fresh machine for each adapter, so no rendition carries over from one to the other.
  for (Adapter adapter : {Adapter::ega, Adapter::mono}) {
    ConsoleMachine m(withAdapter(adapter));
    m.console.write(std::string("\x1b[") + c.sgr + "mX");
    EXPECT_EQ(m.character(0, 0), 'X');
    EXPECT_EQ(m.attribute(0, 0), adapter == Adapter::mono ? c.mono : c.colour)
        << c.sgr << (adapter == Adapter::mono ? " mono" : " colour");
  }
}

// Bold adds 8: "1;31" is 4 + 8 = 0x0C. Reverse swaps the colours but leaves that bit, so "1;7" is
// 0x78. On mono, 31 falls back to 0x07, a coloured background such as 44 gives 0x70, and underline
// is 0x01. Extended colours must use up their arguments even when the value is out of range: in
// "38;5;300;31" the 31 still counts, and in "58;5;1;31" the 5 and 1 turn on neither blink nor
// bold. "38;7;31" has no known form, so the rest of the sequence is dropped.
INSTANTIATE_TEST_SUITE_P(
    Renditions, ConsoleSgrTest,
    ::testing::Values(
        SgrCase{"", 0x07, 0x07}, SgrCase{"31", 0x04, 0x07}, SgrCase{"1;31", 0x0C, 0x0F},
        SgrCase{"91", 0x0C, 0x07}, SgrCase{"91;31", 0x04, 0x07}, SgrCase{"33;44", 0x16, 0x70},
        SgrCase{"104", 0x97, 0x70}, SgrCase{"97;100", 0x8F, 0x70}, SgrCase{"5", 0x87, 0x87},
        SgrCase{"5;25", 0x07, 0x07}, SgrCase{"6", 0x87, 0x87}, SgrCase{"7", 0x70, 0x70},
        SgrCase{"7;27", 0x07, 0x07}, SgrCase{"1;7", 0x78, 0x78}, SgrCase{"8", 0x00, 0x00},
        SgrCase{"41;8", 0x44, 0x00}, SgrCase{"8;28", 0x07, 0x07}, SgrCase{"4", 0x07, 0x01},
        SgrCase{"4;24", 0x07, 0x07}, SgrCase{"1;2", 0x07, 0x07}, SgrCase{"1;22", 0x07, 0x07},
        SgrCase{"31;39", 0x07, 0x07}, SgrCase{"41;49", 0x07, 0x07},
        SgrCase{"1;31;44;5;0", 0x07, 0x07}, SgrCase{"31;", 0x07, 0x07}, SgrCase{"30", 0x00, 0x00},
        SgrCase{"47;30", 0x70, 0x70}, SgrCase{"3;9;53", 0x07, 0x07}, SgrCase{"38;5;9", 0x0C, 0x07},
        SgrCase{"38;5;4", 0x01, 0x07}, SgrCase{"38;5;196", 0x04, 0x07},
        SgrCase{"38;5;231", 0x0F, 0x07}, SgrCase{"38;5;240", 0x08, 0x07},
        SgrCase{"48;5;21", 0x17, 0x70}, SgrCase{"38;2;255;255;85", 0x0E, 0x07},
        SgrCase{"38:2:0:170:0", 0x02, 0x07}, SgrCase{"48;2;170;85;0", 0x67, 0x70},
        SgrCase{"38;2;900;900;900", 0x0F, 0x07}, SgrCase{"38;5;300;31", 0x04, 0x07},
        SgrCase{"38;5", 0x07, 0x07}, SgrCase{"38;7;31", 0x07, 0x07},
        SgrCase{"58;5;1;31", 0x04, 0x07}));

TEST(ConsoleColours, TextKeepsItsColourAndResetReturnsToGrey) {
  ConsoleMachine m;
  m.console.write("\x1b[1;33;44mAB\x1b[0mC");
  // Bold 8 and brown 6 give 0x0E, over blue 0x10.
  EXPECT_EQ(m.attribute(0, 0), 0x1E);
  EXPECT_EQ(m.attribute(0, 1), 0x1E);
  EXPECT_EQ(m.attribute(0, 2), 0x07);
}

TEST(ConsoleColours, ScrollingFillsWithTheCurrentBackground) {
  ConsoleMachine m;
  m.fillPattern();
  // The line feed on the bottom row scrolls. All 80 new cells must be blue, also those after
  // "new", while the row moved up keeps its 0x07.
  m.console.write("\x1b[25;1H\x1b[44m\nnew");
  EXPECT_EQ(m.row(23), patternRow(24));
  EXPECT_EQ(m.row(24).substr(0, 4), "new ");
  for (int c = 0; c < 80; ++c) ASSERT_EQ(m.attribute(24, c), 0x17) << c;
  EXPECT_EQ(m.attribute(23, 5), 0x07);
}

TEST(ConsoleColours, LineFeedAboveTheBottomLeavesCellsAlone) {
  ConsoleMachine m;
  m.fillPattern();
  // Above the bottom row a line feed only moves the cursor down: the column stays 3 and the new
  // background colours nothing.
  m.console.write("\x1b[3;4H\x1b[41m\n");
  EXPECT_EQ(m.attribute(2, 3), 0x07);
  EXPECT_EQ(m.cursor(), std::make_pair(3, 3));
}

// --- What the terminal front end sends comes back as the same screen ---

// Draws a screen the way a terminal front end does: each row from its start,
// colours in SGR, glyphs in UTF-8, the bottom right cell with autowrap off.
std::string drawAsTerminal(const std::vector<uint16_t>& cells, bool blinkMode) {
  // The PC counts blue as 1 and red as 4, ANSI the other way round, so bits 0 and 2 change places:
  // 1 becomes 4 and 3 becomes 6.
  constexpr uint8_t pcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string out = "\x1b[0m";
  for (int r = 0; r < 25; ++r) {
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < 80; ++c) {
      uint16_t cell = cells[size_t(r * 80 + c)];
      uint8_t attr = uint8_t(cell >> 8), fg = attr & 15, bg = (attr >> 4) & 7;
      bool bit7 = attr & 0x80;
      out += "\x1b[" + std::to_string((fg < 8 ? 30 : 90) + pcToAnsi[fg & 7]) + ";";
      // Bit 7 is sent as blink or as a bright background. Attribute 0x9E becomes 93;44;5 in blink
      // mode and 93;104 otherwise. The explicit 25 is needed because blink would carry over from
      // the cell before.
      if (blinkMode) {
        out += std::to_string(40 + pcToAnsi[bg]) + (bit7 ? ";5" : ";25");
      } else {
        out += std::to_string((bit7 ? 100 : 40) + pcToAnsi[bg]);
      }
      out += "m";
      // With autowrap on, a character in the last cell would scroll the finished screen up by a
      // row.
      if (r == 24 && c == 79) out += "\x1b[?7l";
      cp437::appendUtf8(out, cp437::toUnicode(uint8_t(cell)));
      if (r == 24 && c == 79) out += "\x1b[?7h";
    }
  }
  return out + "\x1b[13;41H";
}

TEST(ConsoleRoundTrip, TerminalDrawingOfAnyScreenRebuildsIt) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(20240601);
  for (bool blinkMode : {true, false}) {
    std::vector<uint16_t> cells(2000);
    for (size_t i = 0; i < cells.size(); ++i) {
      // Every code and attribute appears, then random ones.
      cells[i] = i < 256 ? uint16_t(((255 - i) << 8) | i) : uint16_t(random());
    }
    ConsoleMachine m;
    m.console.write(drawAsTerminal(cells, blinkMode));
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        uint16_t want = cells[size_t(r * 80 + c)];
        ASSERT_EQ(m.character(r, c), uint8_t(want)) << r << "," << c << " blink " << blinkMode;
        // Bit 7 must come back the same whether it travelled as blink or as a bright background.
        ASSERT_EQ(m.attribute(r, c), uint8_t(want >> 8)) << r << "," << c << " blink " << blinkMode;
      }
    EXPECT_EQ(m.cursor(), std::make_pair(12, 40));
  }
}

// --- The decoder on its own ---

class RecordingSink : public ConsoleSink {
 public:
  // One entry per event, each closed by a blank, so order and grouping can be compared as plain
  // text: c97 for a character, k13 for a control, e7 for a two-byte escape.
  std::string log;
  void showCharacter(uint8_t code) override { log += "c" + std::to_string(code) + " "; }
  void control(uint8_t byte) override { log += "k" + std::to_string(byte) + " "; }
  void escape(char final) override { log += std::string("e") + final + " "; }
  void controlSequence(const ControlSequence& q) override {
    log += "[";
    // Marker and intermediate are 0 when the sequence has none, and then leave no trace in the
    // log.
    if (q.marker) log += q.marker;
    // Missing parameters are logged as 0: ESC[;m gives 0;0, while ESC[m has a count of 0. Taking 0
    // as 1, as cursor moves do, is left to the receiver.
    for (size_t i = 0; i < q.count; ++i) log += (i ? ";" : "") + std::to_string(q.params[i]);
    if (q.intermediate) log += q.intermediate;
    log += std::string(1, q.final) + " ";
  }
};

TEST(ConsoleDecoder, SplitsOutputIntoItsParts) {
  struct Case {
    std::string input, log;
  };
  // A carriage return inside a sequence is reported at once and the digits around it join, so 1
  // and 2 make 12. Bytes of UTF-8 inside a sequence spoil it up to and including its final H, but
  // after a lone ESC they show as a character, 130. Numbers stop at 65535.
  const std::vector<Case> cases = {
      {"a\r\n", "c97 k13 k10 "},
      {"\x1b[m\x1b[;m\x1b[1;;3m", "[m [0;0m [1;0;3m "},
      {"\x1b[?25l\x1b[=7h", "[?25l [=7h "},
      {"\x1b"
       "7\x1b"
       "8",
       "e7 e8 "},
      {"\x1b[1$p", "[1$p "},
      {"\x1b[1\r2H", "k13 [12H "},
      {"\x1b\x1b[A", "[A "},
      {"\x1b]\x1b[A", "[A "},  // ESC inside a string starts a new sequence
      {"\x1b[\xc3\xa9H", ""},
      {"\x1b\xc3\xa9", "c130 "},
      {"\x1b[65536;70000H", "[65535;65535H "},
  };
  for (const auto& c : cases) {
    ConsoleDecoder d;
    RecordingSink sink;
    // Fed byte by byte, so what is known of a sequence has to be kept between calls.
    for (char ch : c.input) d.feed(uint8_t(ch), sink);
    EXPECT_EQ(sink.log, c.log) << ::testing::PrintToString(c.input);
    // Nothing may stay pending: leftover state would swallow or change the next output.
    EXPECT_TRUE(d.idle()) << ::testing::PrintToString(c.input);
  }
}

TEST(ConsoleColours, NearestPcColour) {
  EXPECT_EQ(nearestPcColour(0, 0, 0), 0);
  EXPECT_EQ(nearestPcColour(255, 255, 255), 15);
  EXPECT_EQ(nearestPcColour(170, 85, 0), 6);
  EXPECT_EQ(nearestPcColour(90, 90, 250), 9);
  // The two greys are nearly equally far from 128: light grey at 170 is 42 away, dark grey at 85
  // is 43, so 7 wins.
  EXPECT_EQ(nearestPcColour(128, 128, 128), 7);
  // The first sixteen palette entries are in ANSI order, so 3 becomes PC colour 6 and 11 its
  // bright form, 14. From 232 a grey ramp climbs from 8 in steps of 10: entry 244 is 128, again 7.
  // Past 255 there is no colour.
  EXPECT_EQ(paletteToPcColour(3), 6);
  EXPECT_EQ(paletteToPcColour(11), 14);
  EXPECT_EQ(paletteToPcColour(232), 0);
  EXPECT_EQ(paletteToPcColour(255), 15);
  EXPECT_EQ(paletteToPcColour(244), 7);
  EXPECT_EQ(paletteToPcColour(256), std::nullopt);
}

}  // namespace
}  // namespace pc
