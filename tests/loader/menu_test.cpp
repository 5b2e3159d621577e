// Menus run on a drawn screen: the vertical menu and the bar menu with their
// key rules, the highlight bar, and the answers in the result area and the
// keyboard ring.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/menu.h"
#include "loader/result_area.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax::testing {
namespace {

namespace bda = pc::layout::bda;

constexpr uint8_t kText = 0x17;  // the screen's attribute; the bar inverts it to 60h
// The XOR flips the three colour bits of both foreground and background and leaves bits 3 and 7
// alone: 17h becomes 60h.
constexpr uint8_t kInverted = kText ^ 0x77;

// Key words carry the scan code in the high byte and the character in the low byte, as the BIOS
// delivers them.
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B;
// The arrows have character 0, so only the scan code tells them apart.
constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kF1 = 0x3B00;
// A letter without its scan code, which makes the menu match on the character alone. The cast
// keeps a character above 7Fh from being sign-extended into the high byte.
constexpr uint16_t key(char c) {
  return uint8_t(c);
}

// Asks machine() at each call, so the helpers below follow the PC that setMachine() put in place
// last.
pc::Memory& memory() {
  return machine().memory();
}

// Row and column count from 1. Nothing is clipped, so a text running past column 80 would go on in
// the next row.
void writeRow(int row, int column, std::string_view text, uint8_t attribute = kText) {
  pc::FarPtr p = pageAddress(0);
  for (size_t i = 0; i < text.size(); ++i)
    memory().setWord(
        p.segment,
        uint16_t(p.offset + pc::layout::textRowBytes * (row - 1) + 2 * (column - 1 + int(i))),
        uint16_t(attribute << 8 | uint8_t(text[i])));
}
// Blanks in kText are the ground state on which marked() yields nothing but dots.
void clearScreen() {
  pc::FarPtr p = pageAddress(0);
  for (int i = 0; i < pc::layout::textCells; ++i)
    memory().setWord(p.segment, uint16_t(p.offset + 2 * i), uint16_t(kText << 8 | ' '));
}
// The character is the even byte of a cell and the attribute the odd one, hence the final + 1.
uint8_t attributeAt(int row, int column) {
  pc::FarPtr p = pageAddress(0);
  return memory().byte(
      p.segment, uint16_t(p.offset + pc::layout::textRowBytes * (row - 1) + 2 * (column - 1) + 1));
}
// The columns of one row whose attribute is not the screen's.
std::string marked(int row) {
  std::string s;
  // Compares with kText instead of kInverted, so text in a foreign colour counts as marked too.
  for (int c = 1; c <= 80; ++c) s += attributeAt(row, c) == kText ? '.' : '#';
  return s;
}
// Builds the string marked() should give. With first greater than last the loop does not run, so
// (1, 0) stands for a row without a bar.
std::string dotsThenMarks(int first, int last) {
  std::string s(80, '.');
  for (int c = first; c <= last; ++c) s[size_t(c - 1)] = '#';
  return s;
}

// The row count picks the kind of menu: the bar menu tests pass top equal to bottom, the vertical
// ones a taller rectangle. A bar attribute of 0 makes the menu invert the screen's own attribute.
void setMenu(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t bar = 0) {
  menuDescription() = MenuDescription{true, bar, top, left, bottom, right};
}

// Result area layout: byte 0 is the ordinal, byte 1 the length of the text, and the text starts at
// byte 2.
std::string resultString() {
  std::string s;
  for (int i = 0; i < resultByte(1); ++i) s += char(resultByte(2 + i));
  return s;
}
// The key words from head to tail of the standard ring.
std::vector<uint16_t> ringKeys() {
  std::vector<uint16_t> keys;
  uint16_t head = memory().word(pc::layout::biosData, bda::keyHead);
  uint16_t tail = memory().word(pc::layout::biosData, bda::keyTail);
  // The ring has 16 word slots, so the guard ends the walk even if head and tail never meet.
  for (int guard = 0; head != tail && guard < 16; ++guard) {
    keys.push_back(memory().word(pc::layout::biosData, head));
    // The last slot lies at keyRing + 30; stepping past it returns to the start, so 3Ch is
    // followed by 1Eh.
    head = uint16_t(head + 2 >= bda::keyRing + 32 ? bda::keyRing : head + 2);
  }
  return keys;
}

// Five choice lines in rows 5-9, columns 20-40, with a blank line above and
// text outside the rectangle that must not count.
struct MenuScreen : LoaderMachine {
  explicit MenuScreen(pc::Adapter adapter = pc::Adapter::ega) : LoaderMachine(adapter) {
    // Puts the menu switches back to their defaults, so nothing set by an earlier test carries
    // over. The base is already built here, which gives clearScreen() a machine to write to.
    resetMenuSettings();
    clearScreen();
  }
  // Ordinals 1 to 5 belong to rows 5 to 9. The hot characters a, b, c, d and e differ, so a single
  // letter identifies a row.
  void fiveChoices() {
    writeRow(3, 1, "Title outside the menu");
    writeRow(5, 22, "Add a record");
    writeRow(6, 22, "Browse");
    writeRow(7, 22, "Change");
    writeRow(8, 22, "Delete");
    writeRow(9, 22, "exit to dos");
    writeRow(7, 50, "Z outside the columns");
    setMenu(5, 20, 9, 40);
  }
  // Queues keys with the front end, which hands them over when the menu waits; they are not in the
  // BIOS ring beforehand.
  void type(std::initializer_list<uint16_t> words) { fe.keys.insert(fe.keys.end(), words); }
};

TEST(VerticalMenu, PreselectedThirdChoiceTakenByEnter) {
  for (pc::Adapter adapter : {pc::Adapter::ega, pc::Adapter::cga}) {
    MenuScreen m(adapter);
    m.fiveChoices();
    menuSwitches().preselected = 3;
    m.type({kEnter});
    menuStep();
    EXPECT_EQ(resultByte(0), 3);
    EXPECT_EQ(resultString(), "03");
    // The answer is typed as bare characters with scan code 0 and closed by a carriage return.
    EXPECT_EQ(ringKeys(), (std::vector<uint16_t>{'0', '3', 0x0D}));
    // Enter itself passed through the ring and moved the head on. Finding it at 1Eh again shows
    // that the ring was reset before the answer went in; three words then put the tail at 24h.
    EXPECT_EQ(memory().word(pc::layout::biosData, bda::keyHead), 0x1E);
    EXPECT_EQ(memory().word(pc::layout::biosData, bda::keyTail), 0x1E + 6);
    // The bar stays on the chosen row over the rectangle's columns.
    EXPECT_EQ(marked(7), dotsThenMarks(20, 40));
    EXPECT_EQ(attributeAt(7, 20), kInverted);
    for (int row : {5, 6, 8, 9}) EXPECT_EQ(marked(row), dotsThenMarks(1, 0)) << row;
    EXPECT_TRUE(m.fe.keys.empty());
  }
}

// Shared by the vertical and the bar menu suites. The text in what also becomes the test's name,
// and ordinal is the expected result byte 0.
struct KeyCase {
  const char* what;
  int preselected;
  std::vector<uint16_t> keys;
  int ordinal;
};

class VerticalKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VerticalKeys, ChooseTheExpectedRow) {
  MenuScreen m;
  m.fiveChoices();
  // Together the two writes blank columns 22 to 27, the six letters of "Browse". The ordinals then
  // close up: Add is 1, Change 2, Delete 3 and exit 4.
  writeRow(6, 22, " ");  // row 6 blank: no choice, skipped by the arrows
  writeRow(6, 23, "     ");
  menuSwitches().preselected = GetParam().preselected;
  m.fe.keys.assign(GetParam().keys.begin(), GetParam().keys.end());
  menuStep();
  EXPECT_EQ(resultByte(0), GetParam().ordinal);
  // An empty queue proves that the menu did not end early, for instance on a key it should have
  // ignored.
  EXPECT_TRUE(m.fe.keys.empty());
}

// The ordinals count choices, not rows: down from Add in row 5 lands on Change in row 7, which is
// 2. A preselection of 9 is held at 4, and 0 is treated as 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, VerticalKeys,
    ::testing::Values(KeyCase{"down from the last wraps to the first", 4, {kDown, kEnter}, 1},
                      KeyCase{"up from the first wraps to the last", 1, {kUp, kEnter}, 4},
                      KeyCase{"down skips the blank row", 1, {kDown, kEnter}, 2},
                      KeyCase{"up skips the blank row", 2, {kUp, kEnter}, 1},
                      KeyCase{"a preselection past the end stops at the last", 9, {kEnter}, 4},
                      KeyCase{"preselection 0 starts on the first", 0, {kEnter}, 1},
                      KeyCase{"a hot key in lower case", 1, {key('d')}, 3},
                      KeyCase{"keys matching nothing are ignored",
                              1,
                              {key('q'), kF1, kLeft, key('z'), kEnter},
                              1},
                      KeyCase{"Esc is ignored while escape is off", 2, {kEsc, kEnter}, 2},
                      KeyCase{"code 01h takes the current row", 2, {0x1E01}, 2}),
    [](const auto& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores. The texts must still differ
      // after the replacement, since duplicate names are refused. The cast matters because isalnum
      // is undefined for negative values.
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(uint8_t(*p)) ? *p : '_';
      return name;
    });

TEST(VerticalMenu, SameLetterChoosesTheUpperRow) {
  MenuScreen m;
  writeRow(10, 5, "Save");
  writeRow(11, 5, "Setup");
  writeRow(12, 5, "Quit");
  setMenu(10, 5, 12, 20);
  // Two downs put the bar on Quit in row 12. The letter then takes Save in row 10, not the nearer
  // Setup in row 11, and the bar has to leave row 12.
  m.type({kDown, kDown, key('s')});
  menuStep();
  EXPECT_EQ(resultByte(0), 1);
  EXPECT_EQ(marked(10), dotsThenMarks(5, 20));
  EXPECT_EQ(marked(12), dotsThenMarks(1, 0));
}

TEST(VerticalMenu, EscapeWithTheSwitchOnReturnsZeroAndRemovesTheBar) {
  MenuScreen m;
  m.fiveChoices();
  menuSwitches().escape = true;
  // Moving down first means the bar to be removed is not on the row where it was first drawn.
  m.type({kDown, kEsc});
  menuStep();
  EXPECT_EQ(resultByte(0), 0);
  // An escaped menu answers with a single digit, unlike the two digits of a chosen row.
  EXPECT_EQ(resultString(), "0");
  EXPECT_EQ(ringKeys(), (std::vector<uint16_t>{'0', 0x0D}));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(marked(row), dotsThenMarks(1, 0)) << row;
}

TEST(VerticalMenu, ExtendedKeySentAsEscAndScanCode) {
  MenuScreen m;
  m.fiveChoices();
  menuSwitches().escape = true;
  // 1Bh with 50h right behind it is the down arrow, not Esc.
  pc::Bios& bios = m.pc().bios();
  // Both words go straight into the BIOS ring before the menu starts, so the second is already
  // there when the first is read. Escape is switched on, so taking 1Bh for Esc would give 0
  // instead of row 2.
  bios.pushKey(0x011B);
  bios.pushKey(0x0050);
  m.type({kEnter});
  menuStep();
  EXPECT_EQ(resultByte(0), 2);
}

// The mode, the keys typed and the text expected both in the result area and in the ring.
struct ModeCase {
  ResultMode mode;
  std::vector<uint16_t> keys;
  std::string text;
};

class VerticalResultModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VerticalResultModes, ReturnTheRowAsTheModeAsks) {
  MenuScreen m;
  m.fiveChoices();
  writeRow(10, 21, "ABCDEFGHIJKLM rest");   // 13 characters: kept whole
  writeRow(11, 21, "abcdefghijklmn rest");  // 14 characters: cut to 13
  writeRow(12, 25, "  3) Print it");        // leading blanks before the hot character
  // The taller rectangle takes in rows 10 to 12 as choices 6 to 8.
  setMenu(5, 20, 12, 40);
  menuSwitches().resultMode = GetParam().mode;
  m.fe.keys.assign(GetParam().keys.begin(), GetParam().keys.end());
  menuStep();
  EXPECT_EQ(resultString(), GetParam().text);
  // The ring must hold the same text as the result area, one word per character, plus the closing
  // carriage return.
  std::vector<uint16_t> typed(GetParam().text.begin(), GetParam().text.end());
  typed.push_back(0x0D);
  EXPECT_EQ(ringKeys(), typed);
}

// The bar starts on row 5, so one, two and three ups reach rows 12, 11 and 10. A letter ends the
// menu at once: of two a's the second stays unread, which is why this suite does not check for an
// empty queue. Words and characters come back in capitals, and the number mode gives "08" for the
// eighth choice.
INSTANTIATE_TEST_SUITE_P(
    Modes, VerticalResultModes,
    ::testing::Values(ModeCase{ResultMode::word, {key('e')}, "EXIT"},
                      ModeCase{ResultMode::word, {key('a')}, "ADD"},
                      ModeCase{ResultMode::word, {key('a'), key('a')}, "ADD"},
                      ModeCase{ResultMode::word, {key('A')}, "ADD"},
                      ModeCase{ResultMode::word, {kUp, kUp, kUp, kEnter}, "ABCDEFGHIJKLM"},
                      ModeCase{ResultMode::word, {kUp, kUp, kEnter}, "ABCDEFGHIJKLM"},
                      ModeCase{ResultMode::word, {kUp, kEnter}, "3)"},
                      ModeCase{ResultMode::character, {key('c')}, "C"},
                      ModeCase{ResultMode::character, {key('3')}, "3"},
                      ModeCase{ResultMode::number, {key('3')}, "08"}));

TEST(VerticalMenu, KeyboardResultOffLeavesTheRingAlone) {
  MenuScreen m;
  m.fiveChoices();
  menuSwitches().keyboardResult = false;
  pc::Memory& mem = memory();
  // A pattern in all 16 slots makes a stray write show up.
  for (uint16_t at = bda::keyRing; at < bda::keyRing + 32; at = uint16_t(at + 2))
    mem.setWord(pc::layout::biosData, at, 0xAAAA);
  // Equal head and tail mean an empty ring, here one that begins in the middle, so a reset to 1Eh
  // would be noticed.
  mem.setWord(pc::layout::biosData, bda::keyHead, 0x30);
  mem.setWord(pc::layout::biosData, bda::keyTail, 0x30);
  m.type({0x3062});  // 'b', typed at 0030h and read by the menu
  menuStep();
  EXPECT_EQ(resultByte(0), 2);
  EXPECT_EQ(resultString(), "02");
  // The typed key took the slot at 30h and was read from it, so both pointers moved on by one word
  // and no answer followed.
  EXPECT_EQ(mem.word(pc::layout::biosData, bda::keyHead), 0x32);
  EXPECT_EQ(mem.word(pc::layout::biosData, bda::keyTail), 0x32);
  for (uint16_t at = bda::keyRing; at < bda::keyRing + 32; at = uint16_t(at + 2))
    EXPECT_EQ(mem.word(pc::layout::biosData, at), at == 0x30 ? 0x3062 : 0xAAAA) << at;
}

TEST(VerticalMenu, ClearsTheWholeResultAreaFirst) {
  MenuScreen m;
  m.fiveChoices();
  // Filled with a value the answer does not contain, so bytes left over from before can be told
  // from cleared ones.
  for (int i = 0; i < kResultAreaBytes; ++i) setResultByte(i, 0xEE);
  m.type({key('b')});
  menuStep();
  std::vector<uint8_t> area;
  for (int i = 0; i < kResultAreaBytes; ++i) area.push_back(resultByte(i));
  // Ordinal 2, length 2, the digits "02", then zeros up to the end of the 16 bytes.
  EXPECT_EQ(area, (std::vector<uint8_t>{2, 2, '0', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(VerticalMenu, MovesUpWithTheStatusLineAtTheBottom) {
  MenuScreen m;
  switches().shift = 1;
  writeRow(4, 10, "One");
  writeRow(5, 10, "Two");
  writeRow(6, 10, "Three: below the moved rectangle");
  setMenu(5, 10, 6, 20);  // rows 4-5 once moved up
  // With two rows in the menu, two downs lead from row 4 to 5 and back to 4. If row 6 still
  // counted as a choice, the bar would end there instead.
  m.type({kDown, kDown, kEnter});
  menuStep();
  EXPECT_EQ(resultByte(0), 1);
  EXPECT_EQ(marked(4), dotsThenMarks(10, 20));
}

TEST(VerticalMenu, BarAttributeFromTheImageIsUsedAsItStands) {
  MenuScreen m;
  m.fiveChoices();
  // A value other than 0 replaces the inversion: 4Eh must appear unchanged from column 20 to 40
  // and stop before 41.
  menuDescription().barAttribute = 0x4E;
  m.type({kEnter});
  menuStep();
  EXPECT_EQ(attributeAt(5, 20), 0x4E);
  EXPECT_EQ(attributeAt(5, 40), 0x4E);
  EXPECT_EQ(attributeAt(5, 41), kText);
  // Offset 160 * 4 + 2 * 21 is row 5, column 22: the bar changes attributes and leaves the
  // characters as they were.
  EXPECT_EQ(memory().byte(pageAddress(0).segment, uint16_t(160 * 4 + 2 * 21)), 'A');
}

TEST(VerticalMenu, WithoutChoicesEnterReturnsZero) {
  MenuScreen m;
  setMenu(5, 20, 9, 40);  // a blank rectangle
  // With no row to go to, the arrows and the letter do nothing, and Enter ends the menu.
  m.type({kDown, kUp, key('a'), kEnter});
  menuStep();
  EXPECT_EQ(resultByte(0), 0);
  // Two digits, because the menu ended by Enter; Esc would give a single "0".
  EXPECT_EQ(resultString(), "00");
}

TEST(VerticalMenu, RectangleOutsideTheScreenStaysInside) {
  MenuScreen m;
  writeRow(25, 1, "Last line");
  // Column 0 is moved to 1. Row 25 holds the only text, so it is choice 1 and the down arrow wraps
  // back onto it.
  setMenu(20, 0, 255, 255);  // rows past 25 and columns past 80 are cut off
  m.type({kDown, kEnter});
  menuStep();
  EXPECT_EQ(resultByte(0), 1);
  EXPECT_EQ(marked(25), dotsThenMarks(1, 80));
}

TEST(Menu, NoMenuFlagNoMenu) {
  MenuScreen m;
  m.fiveChoices();
  menuDescription().present = false;
  // A menu that ran would clear the result area, so a surviving 42h shows that the step returned
  // before touching it.
  setResultByte(0, 0x42);
  menuStep();  // reads no key: the front end would stop the machine
  EXPECT_EQ(resultByte(0), 0x42);
  EXPECT_EQ(m.fe.waits, 0);
}

// Records the flag byte at every key read and presses Num Lock each time.
struct FlagWatchingFrontEnd : pc::testing::FakeFrontEnd {
  std::vector<uint8_t> seen;
  void waitForKey(pc::Pc& pc) override {
    // The flags are noted before the base class supplies the key, so seen holds what the menu had
    // set up for that wait.
    seen.push_back(pc.bios().shiftFlags());
    // 20h is the Num Lock bit. Setting it after each look forces the menu to clear it again before
    // the next key.
    pc.bios().setShiftFlags(uint8_t(seen.back() | 0x20));
    FakeFrontEnd::waitForKey(pc);
  }
};

TEST(Menu, KeyboardFlagsWorkWithoutNumLockAndKeepOnlyTheToggles) {
  MenuScreen m;
  FlagWatchingFrontEnd fe;
  // The watching front end needs a PC of its own. Once that is the current machine, the page table
  // has to be rebuilt and the screen drawn again, because the constructor of m did both for the
  // other PC.
  pc::Pc watched(m.settings, fe);
  setMachine(watched);
  buildPageTable(kMonoBuffers);
  clearScreen();
  m.fiveChoices();
  // Caps Lock and Num Lock on; Ctrl, Alt and both Shift keys held.
  memory().setByte(pc::layout::biosData, bda::shiftFlags, 0x6F);
  // The keys go to this front end; m.type() would queue them with the one in m, which is no longer
  // asked.
  fe.keys = {kDown, kDown, kEnter};
  menuStep();
  // 6Fh without Num Lock and the four held keys leaves 40h, Caps Lock, at all three reads.
  EXPECT_EQ(fe.seen, (std::vector<uint8_t>{0x40, 0x40, 0x40}));
  // Afterwards Num Lock is back beside Caps Lock, while the low four bits for held keys stay
  // cleared.
  EXPECT_EQ(memory().byte(pc::layout::biosData, bda::shiftFlags), 0x60);
  EXPECT_EQ(resultByte(0), 3);
}

TEST(Menu, CursorShapeComesBack) {
  MenuScreen m;
  m.fiveChoices();
  // Taken before the menu runs, so the test holds for whichever shape the adapter starts with.
  uint16_t before = memory().word(pc::layout::biosData, bda::cursorShape);
  m.type({kEnter});
  menuStep();
  EXPECT_EQ(memory().word(pc::layout::biosData, bda::cursorShape), before);
}

TEST(Menu, ReturnResultCutsAtFourteen) {
  MenuScreen m;
  // Called directly, without a menu. Fourteen characters fill the 16-byte area behind the ordinal
  // and the length, and with the carriage return they make 15 words, the most a 16-slot ring can
  // hold while equal pointers mean empty.
  returnResult("ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(resultString(), "ABCDEFGHIJKLMN");
  std::vector<uint16_t> typed{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                              'I', 'J', 'K', 'L', 'M', 'N', 0x0D};
  EXPECT_EQ(ringKeys(), typed);
}

// Items " File  Edit  Options_2  Quit" on row 1, columns 1-40.
struct BarScreen : MenuScreen {
  BarScreen() {
    // The words stand in columns 2-5, 8-11, 14-22 and 25-28. Two blanks between them give
    // neighbouring bars room without overlapping.
    writeRow(1, 1, " File  Edit  Options_2  Quit");
    setMenu(1, 1, 1, 40);
  }
};

class BarKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BarKeys, ChooseTheExpectedItem) {
  BarScreen m;
  menuSwitches().preselected = GetParam().preselected;
  m.fe.keys.assign(GetParam().keys.begin(), GetParam().keys.end());
  menuStep();
  EXPECT_EQ(resultByte(0), GetParam().ordinal);
  // Also shows that the unmatched keys in the list were read and passed over, not taken as a
  // choice.
  EXPECT_TRUE(m.fe.keys.empty());
}

// Here left and right move the bar, while up and down are among the keys that match nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, BarKeys,
    ::testing::Values(KeyCase{"right from the last wraps to the first", 4, {kRight, kEnter}, 1},
                      KeyCase{"left from the first wraps to the last", 1, {kLeft, kEnter}, 4},
                      KeyCase{"right moves on", 1, {kRight, kRight, kEnter}, 3},
                      KeyCase{"a preselection past the end takes the last", 7, {kEnter}, 4},
                      KeyCase{"preselection 0 takes the first", 0, {kEnter}, 1},
                      KeyCase{"hot keys", 1, {key('q')}, 4},
                      KeyCase{"up and down match nothing", 2, {kUp, kDown, key('x'), kEnter}, 2},
                      KeyCase{"Esc is ignored while escape is off", 3, {kEsc, kEnter}, 3}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(uint8_t(*p)) ? *p : '_';
      return name;
    });

TEST(BarMenu, BarCoversTheItemAndOneColumnEachSide) {
  struct Case {
    uint16_t hotKey;
    int first, last;
    std::string word;
  };
  // The limits are the word's columns widened by one: Options_2 in 14-22 gives 13-23. The
  // underscore does not end the word.
  for (const Case& c : {Case{key('f'), 1, 6, "FILE"}, Case{key('e'), 7, 12, "EDIT"},
                        Case{key('o'), 13, 23, "OPTIONS_2"}, Case{key('q'), 24, 29, "QUIT"}}) {
    // A new screen for each case, since the bar of the previous choice would otherwise still be
    // marked.
    BarScreen m;
    menuSwitches().resultMode = ResultMode::word;
    m.type({c.hotKey});
    menuStep();
    EXPECT_EQ(marked(1), dotsThenMarks(c.first, c.last)) << c.word;
    EXPECT_EQ(resultString(), c.word);
  }
}

TEST(BarMenu, MovingTheBarRestoresTheCellsItLeaves) {
  BarScreen m;
  writeRow(1, 14, "Options_2", 0x1E);  // another colour under the bar
  // Starting on item 3 lays the bar over columns 13-23, which mix both colours; moving left must
  // bring each cell back as it was.
  menuSwitches().preselected = 3;
  m.type({kLeft, kEnter});
  menuStep();
  EXPECT_EQ(resultByte(0), 2);
  for (int c = 14; c <= 22; ++c) EXPECT_EQ(attributeAt(1, c), 0x1E) << c;
  EXPECT_EQ(attributeAt(1, 13), kText);
  std::string expected = dotsThenMarks(7, 12);
  // marked() shows 1Eh as '#' as well, so the restored cells have to be added to the bar of Edit
  // in 7-12.
  for (int c = 14; c <= 22; ++c) expected[size_t(c - 1)] = '#';  // the other colour
  EXPECT_EQ(marked(1), expected);
  EXPECT_EQ(attributeAt(1, 7), kInverted);
}

TEST(BarMenu, ItemAtTheLeftColumnStartsTheBarThere) {
  struct Case {
    uint16_t key;
    std::string text;
    int first, last;
  };
  // Yes stands in 10-12 and No in 14-15. The bar of Yes cannot start at 9, left of the rectangle,
  // so it covers 10-13; No gets the usual 13-16.
  for (const Case& c : {Case{key('n'), "N", 13, 16}, Case{kEnter, "Y", 10, 13}}) {
    MenuScreen m;
    writeRow(3, 10, "Yes No");
    setMenu(3, 10, 3, 20);
    menuSwitches().resultMode = ResultMode::character;
    m.type({c.key});
    menuStep();
    EXPECT_EQ(resultString(), c.text);
    EXPECT_EQ(marked(3), dotsThenMarks(c.first, c.last)) << c.text;
  }
}

TEST(BarMenu, WordReachingTheRightColumnEndsOneBefore) {
  MenuScreen m;
  writeRow(2, 1, "Alpha Omega");
  setMenu(2, 1, 2, 11);  // "Omega" runs up to column R = 11
  menuSwitches().resultMode = ResultMode::word;
  m.type({key('o')});
  menuStep();
  // The item is taken to end at column 10, so the last letter is missing from the answer, while
  // the bar's extra column still covers it at 11.
  EXPECT_EQ(resultString(), "OMEG");
  EXPECT_EQ(marked(2), dotsThenMarks(6, 11));
}

TEST(BarMenu, WithoutItemsReturnsAsEscaped) {
  MenuScreen m;
  setMenu(2, 1, 2, 80);
  // No key is queued: the step must return by itself, with the same "0" as Esc even though escape
  // is not switched on.
  menuStep();
  EXPECT_EQ(resultByte(0), 0);
  EXPECT_EQ(resultString(), "0");
  EXPECT_EQ(m.fe.waits, 0);
}

TEST(BarMenu, ItemWiderThanTheSaveAreaDoesNotOverflowIt) {
  // A 78-column item at column 1 and one starting at column R = 80.
  struct Case {
    std::vector<uint16_t> keys;
    int ordinal, first, last;
  };
  // The bars are cut at the screen's edges: item 2 covers 79-80 instead of 79-81, item 1 covers
  // 1-79 instead of 0-79. Going right and back makes the 79 cells be saved, restored and marked
  // again.
  for (const Case& c :
       {Case{{kRight, kEnter}, 2, 79, 80}, Case{{kRight, kLeft, kEnter}, 1, 1, 79}}) {
    MenuScreen m;
    writeRow(4, 1, std::string(78, 'W'));
    writeRow(4, 80, "B");
    setMenu(4, 1, 4, 80);
    m.fe.keys.assign(c.keys.begin(), c.keys.end());
    menuStep();
    EXPECT_EQ(resultByte(0), c.ordinal);
    EXPECT_EQ(marked(4), dotsThenMarks(c.first, c.last));
    // The rows above and below must stay untouched, which catches a bar or a restore that runs
    // over the row's ends.
    EXPECT_EQ(marked(3), dotsThenMarks(1, 0));
    EXPECT_EQ(marked(5), dotsThenMarks(1, 0));
  }
}

TEST(BarMenu, TwentyFourItemsAtMost) {
  MenuScreen m;
  std::string row;
  // The braces build a two-character string from the letter and a blank; 26 of them take 52
  // columns.
  for (int i = 0; i < 26; ++i) row += std::string{char('A' + i), ' '};
  writeRow(6, 1, row);
  setMenu(6, 1, 6, 80);
  // Otherwise the first answer would wait in the keyboard ring and the second menu would read it
  // as its own keys.
  menuSwitches().keyboardResult = false;
  // Left from the first item wraps to the last one, so the result is the number of items found:
  // 24, the letter X.
  m.type({kLeft, kEnter});
  menuStep();
  EXPECT_EQ(resultByte(0), 24);
  m.type({key('Y')});  // the 25th word is no item
  m.type({key('X')});
  menuStep();
  EXPECT_EQ(resultByte(0), 24);
}

}  // namespace
}  // namespace mirtax::testing
