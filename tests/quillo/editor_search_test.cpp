// The search matcher and loop on plain texts: option letters, whole words,
// ignoring case, sounds-like classes, backwards, global, local, repeat counts
// and replacing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_search.h"
#include "quillo/editor/editor_storage.h"
#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

// The searches are tested at two levels. First RunSearch is called directly on plain bytes with a
// SearchRequest, whose modes come from ParseSearchOptions and whose ask and replace callbacks
// stand in for the editor. Then the same searches are typed as keys into a running editor, where
// the prompts take the pattern, replacement and options. Positions are byte offsets: forward, the
// cursor ends behind the match, and backwards at its start.
TEST(SearchOptions, LettersInAnyCaseAndDigitsAsCount) {
  SearchModes m = ParseSearchOptions("gw12uN");
  EXPECT_TRUE(m.global && m.wholeWords && m.ignoreCase && m.noQuestions);
  EXPECT_FALSE(m.soundsLike || m.backwards || m.local);
  EXPECT_EQ(m.count, 12);
  EXPECT_EQ(ParseSearchOptions("").count, 1);
  // A count below 1 becomes 1, and the next line shows a count too large for 16 bits held at 65535
  // instead of wrapping.
  EXPECT_EQ(ParseSearchOptions("0").count, 1);
  EXPECT_EQ(ParseSearchOptions("99999999").count, 65535);
  // The spaces between the letters are skipped.
  SearchModes sl = ParseSearchOptions("s l b");
  EXPECT_TRUE(sl.soundsLike && sl.local && sl.backwards);
}

TEST(SearchClasses, ConsonantClassesDigitsPunctuationAndControls) {
  struct Case {
    char c;
    int cls;
  } cases[] = {{'B', 1}, {'v', 1}, {'C', 2}, {'z', 2}, {'d', 3}, {'T', 3}, {'L', 4},
               {'m', 5}, {'N', 5}, {'r', 6}, {'a', 0}, {'H', 0}, {'w', 0}, {'Y', 0},
               {'5', 7}, {' ', 8}, {'!', 8}, {'@', 8}, {'`', 8}, {'~', 8}, {'\t', 9}};
  for (const Case& c : cases) EXPECT_EQ(SoundClass(uint8_t(c.c)), c.cls) << c.c;
  // DEL and a byte above ASCII share class 9 with the control characters, not class 8 with the
  // punctuation.
  EXPECT_EQ(SoundClass(127), 9);
  EXPECT_EQ(SoundClass(0x82), 9);
}

// Where a find from `cursor` leaves the cursor, or -1 for "not found".
struct FindCase {
  const char* text;
  const char* pattern;
  const char* options;
  uint16_t cursor;
  int expected;
  // The defaults let rows without a block leave these out.
  uint16_t blockBegin = 0, blockEnd = 0;
};

// Searches `text`, not c.text, and sets no callbacks, so this is a pure find.
SearchOutcome find(const std::string& text, const FindCase& c) {
  SearchRequest r;
  r.pattern = c.pattern;
  r.modes = ParseSearchOptions(c.options);
  r.cursor = c.cursor;
  r.blockBegin = c.blockBegin;
  r.blockEnd = c.blockEnd;
  return RunSearch(reinterpret_cast<const uint8_t*>(text.data()), uint16_t(text.size()), r);
}

TEST(Search, FindTable) {
  // A match starting at the cursor counts forward but not backwards: "one" from 0 ends at 3, while
  // B from 8 skips the one at 8 and lands on 0. "2W" passes over "abc" and "abx" and ends at 13. G
  // starts from the beginning whatever the cursor, and finding nothing is no error with it. For
  // sounds-like, the extra s of "Smiths" has class 2 and rules the word out, while the last e of
  // "Smythe" has class 0 and is taken into the match, which ends at 13.
  const FindCase cases[] = {
      // forward: the cursor goes after the match
      {"one two one", "one", "", 1, 11},
      {"one two one", "one", "", 0, 3},
      {"a cat, a Cat", "Cat", "", 0, 12},
      {"a cat, a Cat", "cat", "U", 6, 12},
      // whole words
      {"category cat", "cat", "W", 0, 12},
      {"cat1 cat", "cat", "W", 0, 8},
      {"xcat cat", "cat", "W", 0, 8},
      // repeat counts, with whole words
      {"ab ab ab ab", "ab", "3", 0, 8},
      {"abc ab abx ab ab", "ab", "2W", 0, 13},
      {"ab ab", "ab", "3", 0, -1},
      // backwards: the cursor goes to the match start
      {"one two one", "one", "B", 11, 8},
      {"one two one", "one", "B", 8, 0},
      {"one two one", "one", "B2", 11, 0},
      {"one two", "one", "B", 0, -1},
      // global: to the last match, from the start (the end backwards)
      {"x ab ab ab x", "ab", "G", 11, 10},
      {"x ab ab ab x", "ab", "GB", 0, 2},
      {"nothing here", "ab", "G", 5, 0},
      // sounds like
      {"Mr Smyth came", "Smith", "S", 0, 8},
      {"Mr Schmidt came", "Smith", "S", 0, -1},
      {"Smiths Smythe", "Smith", "S", 0, 13},
      {"smith", "Smith", "S", 0, 5},
      // not found: no move, message
      {"abc", "x", "", 1, -1},
  };
  for (const FindCase& c : cases) {
    SearchOutcome o = find(c.text, c);
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " / " + c.options);
    // The cursor isn't compared here; the next test covers where it stays.
    if (c.expected < 0) {
      EXPECT_TRUE(o.notFound);
    } else {
      EXPECT_FALSE(o.notFound);
      EXPECT_EQ(o.cursor, c.expected);
    }
  }
}

TEST(Search, NotFoundLeavesTheCursorWhereTheLastSearchStarted) {
  // The first two matches end at 2 and 5. The third search fails from 5, and the cursor stays
  // there instead of going back to 0.
  SearchOutcome o = find("ab ab x", {"ab ab x", "ab", "5", 0, 0});
  EXPECT_TRUE(o.notFound);
  EXPECT_EQ(o.cursor, 5);
}

TEST(Search, LocalSearchesOnlyTheBlockAndCancelsGlobal) {
  // block "ab ab" at 3..8; the matches outside it are never found
  const char* text = "ab ab ab ab";
  // L alone runs through the whole block, so the cursor ends behind its last match, at 8, and the
  // "ab" at 9 isn't reached.
  SearchOutcome o = find(text, {text, "ab", "LG", 0, 0, 3, 8});
  EXPECT_FALSE(o.notFound);
  EXPECT_EQ(o.cursor, 8);
  SearchOutcome back = find(text, {text, "ab", "LB", 11, 0, 3, 8});
  EXPECT_EQ(back.cursor, 3);
  SearchOutcome none = find(text, {text, "cd", "L", 0, 0, 3, 8});
  EXPECT_FALSE(none.notFound);  // no message with L
  // The cursor was at 0 but is left at the block's start, where a local search begins.
  EXPECT_EQ(none.cursor, 3);
}

TEST(Search, EmptyPatternMatchesWhereItStandsAndTheLoopEnds) {
  for (const char* options : {"", "3", "G", "L", "GB"}) {
    SearchOutcome o = find("abc", {"abc", "", options, 2, 0, 1, 3});
    SCOPED_TRACE(options);
    EXPECT_FALSE(o.notFound);
    std::string opt = options;
    // An empty match doesn't move the cursor, so each result is the starting point: 0 for G, the
    // block start 1 for L, the text's end 3 for GB and otherwise the cursor, 2, even with a count
    // of 3.
    int expected = opt == "G" ? 0 : opt == "L" ? 1 : opt == "GB" ? 3 : 2;
    EXPECT_EQ(o.cursor, expected);
  }
}

// Replacing over a std::string, the way the editor's text changes.
struct Replacer {
  Replacer(std::string t, std::string r, std::vector<char> a = {})
      : text(std::move(t)), replacement(std::move(r)), answers(std::move(a)) {}

  std::string text;
  std::string replacement;
  std::vector<char> answers;  // Y, N or U(interrupt) per question; Y when used up
  size_t asked = 0;
  size_t room = 1000;

  SearchOutcome run(const char* pattern, const char* options, uint16_t cursor = 0,
                    uint16_t blockBegin = 0, uint16_t blockEnd = 0) {
    // RunSearch keeps the pointer taken below while replace changes the string. Reserving `room`
    // bytes now, and refusing to grow past them, keeps the string from moving its storage.
    text.reserve(room);
    SearchRequest r;
    r.pattern = pattern;
    r.modes = ParseSearchOptions(options);
    r.cursor = cursor;
    r.blockBegin = blockBegin;
    r.blockEnd = blockEnd;
    // Must match what the replace callback puts in: RunSearch gets only a bool back and needs the
    // length to follow how the text shifts.
    r.replacementLength = uint16_t(replacement.size());
    r.ask = [this](const SearchMatch&) {
      char a = asked < answers.size() ? answers[asked] : 'Y';
      ++asked;
      return a == 'Y'   ? ReplaceAnswer::replace
             : a == 'U' ? ReplaceAnswer::interrupt
                        : ReplaceAnswer::skip;
    };
    r.replace = [this](const SearchMatch& m) {
      // Checked before anything changes, so a refused replacement leaves the text whole.
      if (text.size() - (m.end - m.start) + replacement.size() > room) return false;
      text.replace(m.start, m.end - m.start, replacement);
      return true;
    };
    // the loop reads the bytes through this pointer while they change
    return RunSearch(reinterpret_cast<const uint8_t*>(text.data()), uint16_t(text.size()), r);
  }
};

TEST(SearchReplace, GlobalWithoutQuestionsReplacesEveryOccurrence) {
  Replacer r{"cat dog cat cat", "mouse"};
  SearchOutcome o = r.run("cat", "GN");
  EXPECT_EQ(r.text, "mouse dog mouse mouse");
  EXPECT_EQ(o.replaced, 3);
  EXPECT_EQ(r.asked, 0u);
  // The last match reached the end of the text, so the cursor stands behind the final "mouse", at
  // 21.
  EXPECT_EQ(o.cursor, r.text.size());
}

TEST(SearchReplace, AnswersDecideEachMatch) {
  Replacer r{"a1 a2 a3 a4", "bb", {'Y', 'N', 'Y', 'N'}};
  r.run("a", "G");
  EXPECT_EQ(r.text, "bb1 a2 bb3 a4");
  EXPECT_EQ(r.asked, 4u);
}

TEST(SearchReplace, InterruptStopsWithTheReplacementsSoFar) {
  Replacer r{"a a a", "b", {'Y', 'U'}};
  // The second question stops the loop: the first replacement stays and the third match isn't
  // asked about.
  SearchOutcome o = r.run("a", "G");
  EXPECT_TRUE(o.interrupted);
  EXPECT_EQ(r.text, "b a a");
}

TEST(SearchReplace, ReplacementHoldingThePatternDoesNotLoop) {
  // Each of the two letters becomes three, giving six. The search must go on behind the inserted
  // text, or before it when backwards, or it would match its own output forever.
  Replacer r{"aa", "aaa"};
  r.run("a", "GN");
  EXPECT_EQ(r.text, "aaaaaa");
  Replacer back{"aa", "aaa"};
  back.run("a", "GNB");
  EXPECT_EQ(back.text, "aaaaaa");
}

TEST(SearchReplace, BackwardsWithCount) {
  Replacer r{"x x x x", "y"};
  // From 7 backwards, the matches at 6 and then 4 are replaced, and the cursor stays at the start
  // of the second.
  SearchOutcome o = r.run("x", "B2N", 7);
  EXPECT_EQ(r.text, "x x y y");
  EXPECT_EQ(o.cursor, 4);
}

TEST(SearchReplace, LocalFollowsTheBlockAsItGrows) {
  // block "a a" at 2..5; the range end moves with each longer replacement
  Replacer r{"a a a a", "bbb"};
  // The first replacement adds 2 and moves the block end from 5 to 7, so the next "a", now at 6,
  // is still inside. With the end left at 5 it would be missed.
  r.run("a", "LN", 0, 2, 5);
  EXPECT_EQ(r.text, "a bbb bbb a");
}

TEST(SearchReplace, SoundsLikeReplacesTheWordFound) {
  Replacer r{"Smyth met Smith and Schmidt.", "Jones"};
  r.run("Smith", "SGN");
  EXPECT_EQ(r.text, "Jones met Jones and Schmidt.");
  // The match covers the whole word found, not the pattern's five letters; otherwise "ee" would be
  // left behind "Jones".
  Replacer longer{"Smithee, Smyth", "Jones"};
  longer.run("Smith", "SGN");
  EXPECT_EQ(longer.text, "Jones, Jones");
}

TEST(SearchReplace, NoRoomStopsAndSaysSo) {
  Replacer r{"a a a", "bbbb"};
  // The first replacement makes 5 - 1 + 4 = 8 bytes and fits. The second would make 11, so the
  // search stops with one done.
  r.room = 9;
  SearchOutcome o = r.run("a", "GN");
  EXPECT_TRUE(o.outOfSpace);
  EXPECT_EQ(r.text, "bbbb a a");
}

TEST(SearchReplace, EmptyPatternWithGlobalInsertsOnceAndEnds) {
  Replacer r{"abc", "X"};
  // An empty match uses up no text, so the loop has to end by itself after one insertion.
  r.run("", "GN");
  EXPECT_EQ(r.text, "Xabc");
}

}  // namespace
}  // namespace quillo

// ---- Find, replace and repeat in a running editor ---------------------------

namespace quillo {
namespace {

using testing::EditorMachine;

constexpr uint16_t kEscKey = 0x011B;
// Ctrl-Q Ctrl-F, Ctrl-Q Ctrl-A and Ctrl-L.
const std::string kFind = "\x11\x06", kReplace = "\x11\x01", kRepeat = "\x0C";
const std::string kClear = "\x01";  // Ctrl-A clears a prompt field

class SearchSession : public ::testing::Test {
 protected:
  // A fresh machine each time (at the same place, so `m` stays valid).
  void start(const char* text, uint16_t cursor) {
    // The prompt fields and modes outlive a run, so a case on a used machine would inherit those
    // of the case before.
    slot.emplace();
    ASSERT_EQ(m.init(), 0);
    m.setText(text);
    EditorReset(m.editor);
    // Set after the reset, so that the reset can't move it.
    m.editor.cursorOffset = cursor;
  }
  // The added Esc ends the run once the given keys are used up.
  int run(const std::string& keys) { return EditorRun(m.editor, keys + "\x1B"); }
  // Prompt answers: each field cleared, then typed and accepted.
  static std::string answers(std::initializer_list<const char*> fields) {
    std::string out;
    // Clearing first matters because a field may still hold what an earlier run typed. An empty
    // answer becomes just Ctrl-A and Enter.
    for (const char* f : fields) out += kClear + f + "\r";
    return out;
  }

  std::optional<EditorMachine> slot;
  // Members are initialised in the order they are declared, so `slot` must stand above this
  // reference, whose initialiser fills it.
  EditorMachine& m = slot.emplace();
};

struct FindSessionCase {
  const char* name;
  const char* text;
  uint16_t cursor;
  std::string keys;
  const char* textAfter;
  uint16_t cursorAfter;
};

TEST_F(SearchSession, Table) {
  const char* text = "Mr Smyth met Schmidt and smith\r\nand SMITH\r\n";
  // In the shared text "Smyth" ends at 8, "met" at 12, "Schmidt" at 20, "smith" at 30 and "SMITH"
  // at 41, so S3 ends at 41 with "Schmidt" left out. In the replace questions, y and Ctrl-Y
  // replace while N and other keys skip: "yNy" and Ctrl-Y change the first, third and fourth "a".
  const FindSessionCase cases[] = {
      {"find", text, 0, kFind + answers({"met", ""}), text, 12},
      {"ignore case", text, 0, kFind + answers({"schmidt", "u"}), text, 20},
      {"sounds like", text, 0, kFind + answers({"Smith", "S"}), text, 8},
      {"sounds like, third", text, 0, kFind + answers({"Smith", "S3"}), text, 41},
      {"whole words backwards", text, 43, kFind + answers({"and", "WB"}), text, 32},
      {"repeat last", text, 0, kFind + answers({"and", ""}) + kRepeat, text, 35},
      {"replace all without questions", text, 0, kReplace + answers({"smith", "Jones", "GNU"}),
       "Mr Smyth met Schmidt and Jones\r\nand Jones\r\n", 41},
      {"replace sounds like", text, 0, kReplace + answers({"Smith", "Jo", "SGN"}),
       "Mr Jo met Schmidt and Jo\r\nand Jo\r\n", 32},
      {"replace with answers", "a a a a\r\n", 0, kReplace + answers({"a", "bb", "G"}) + "yNy\x19",
       "bb a bb bb\r\n", 10},
      {"replace, other keys skip", "a a\r\n", 0, kReplace + answers({"a", "b", "G"}) + "xy",
       "a b\r\n", 3},
      {"replace backwards twice", "a a a\r\n", 5, kReplace + answers({"a", "b", "B2N"}),
       "a b b\r\n", 2},
      {"empty search with G ends", text, 10, kFind + answers({"", "G"}), text, 0},
      {"empty search without G stays", text, 10, kFind + answers({"", ""}), text, 10},
      {"empty replace with L ends", "abc\r\n", 0,
       "\x0B"
       "B"
       "\x04\x04\x0B"
       "K" +
           kReplace + answers({"", "X", "LN"}),
       "Xabc\r\n", 1},
  };
  for (const FindSessionCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.text, c.cursor);
    EXPECT_EQ(run(c.keys), 0);
    EXPECT_EQ(m.text(), c.textAfter);
    EXPECT_EQ(m.editor.cursorOffset, c.cursorAfter);
  }
}

TEST_F(SearchSession, LocalSearchesInsideAHiddenBlock) {
  // block "b a b" (2..7), hidden before the replace
  start("a b a b a b\r\n", 2);
  // Marks the block start at 2, moves right five times to 7, marks the end and hides the block.
  // The "b" at 2 and 6 are inside it, the one at 10 is not. The literals are split because B is a
  // hex digit and would otherwise be read as part of the escape before it.
  run("\x0B"
      "B" +
      std::string(5, '\x04') +
      "\x0B"
      "K"
      "\x0B"
      "H" +
      kReplace + answers({"b", "X", "LN"}));
  EXPECT_EQ(m.text(), "a X a X a b\r\n");
  EXPECT_FALSE(m.editor.options & editorOption::blockVisible);
}

TEST_F(SearchSession, NotFoundShowsTheMessageAndLeavesTheCursor) {
  start("abc\r\ndef\r\n", 2);
  // The message takes its Esc from the keyboard list, not from the pending keys, so the list being
  // empty afterwards shows that the message came up.
  m.fe.keys = {kEscKey};
  run(kFind + answers({"xyz", ""}));
  EXPECT_EQ(m.editor.cursorOffset, 2);
  EXPECT_TRUE(m.fe.keys.empty());  // the message waited for Esc
}

TEST_F(SearchSession, FieldsAndModesStayForTheNextRun) {
  start("x1 x2 x3 x4\r\n", 0);
  // With count 2 the matches at 0 and 3 are passed and the cursor ends at 4. The repeat takes
  // those at 6 and 9 and ends at 10.
  run(kFind + answers({"x", "2"}));
  EXPECT_EQ(m.editor.cursorOffset, 4);
  // No start() in between, since a new machine would lose the remembered search.
  run(kRepeat);  // the same search with the same count
  EXPECT_EQ(m.editor.cursorOffset, 10);
  EXPECT_EQ(editorWorkspace(m.editor).search.view(), "x");
  EXPECT_EQ(editorWorkspace(m.editor).searchOptions.view(), "2");
}

TEST_F(SearchSession, CtrlUInTheReplaceQuestionInterrupts) {
  start("a a a\r\n", 0);
  m.fe.keys = {kEscKey};  // for "*** INTERRUPTED"
  // The y replaces the first "a"; Ctrl-U at the second question ends the command and keeps that
  // replacement.
  run(kReplace + answers({"a", "b", "G"}) + "y\x15");
  EXPECT_EQ(m.text(), "b a a\r\n");
  EXPECT_TRUE(m.fe.keys.empty());
}

}  // namespace
}  // namespace quillo
