// The line buffer's layout against a plain model that lays out every cell
// one at a time (the buffer's first, cell-by-cell implementation): random
// lines with tabs, blanks and NUL characters near and past the buffer's end,
// and random edits at random cells, with the cursor on characters and on
// fillers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "quillo/editor/editor_session.h"
#include "tests/quillo/editor_session_machine.h"

namespace quillo::testing {
namespace {

// Lays out the same lines in the editor's line buffer and in a simple model, applies the same
// edits to both and compares cells, filler flags and cursor. The model rebuilds the whole line for
// each edit: it gathers the characters, changes them and lays them out again, so it has no
// shortcuts that could go wrong. The editor's side works on the state of the open session, which
// the fixture opens before each test and closes after it.
constexpr uint8_t kTab = 9, kBlank = ' ';
constexpr int kTabStop = 8;

// A tab holds its own cell, and the cells up to its stop are fillers with value 0. A NUL character
// has the same value, so only the flag tells the two apart.
struct CellModel {
  uint8_t cells[kLineCells];
  bool filler[kLineCells];
  uint8_t cursorCell = 0;

  // For 'a', tab, 'b' the tab goes to cell 1, cells 2 to 7 become fillers and 'b' lands in cell 8,
  // so 9 is returned. A tab in cell 7 gets no filler. The result can exceed kLineCells, since
  // counting goes on after writing stops.
  static int layout(const uint8_t* chars, int n, uint8_t* cells, bool* filler) {
    int cell = 0;
    for (int i = 0; i < n; ++i) {
      if (cell < kLineCells) cells[cell] = chars[i], filler[cell] = false;
      ++cell;
      if (chars[i] != kTab) continue;
      for (; cell % kTabStop != 0; ++cell)
        if (cell < kLineCells) cells[cell] = 0, filler[cell] = true;
    }
    // These blanks are no fillers, so they count as characters from here on.
    for (int c = cell; c < kLineCells; ++c) cells[c] = kBlank, filler[c] = false;
    return cell;
  }
  // The room needed is at most kLineCells bytes. At least one character comes out, because cell 0
  // is never a filler after a layout.
  int characters(uint8_t* out) const {
    int n = 0;
    for (int c = 0; c < kLineCells; ++c)
      if (!filler[c]) out[n++] = cells[c];
    return n;
  }
  // The cell itself is not counted. In the line 'a', tab, 'b', cells 2 to 8 all give 2; a negative
  // cell gives 0 and one past the end gives the full count.
  uint16_t charactersBefore(int cell) const {
    uint16_t n = 0;
    for (int c = 0; c < std::min(cell, kLineCells); ++c)
      if (!filler[c]) ++n;
    return n;
  }
  // The way back from an index to a cell: index 2 in that line is cell 8. An index past the last
  // character gives the last cell.
  int cellOfCharacter(uint16_t index) const {
    for (int c = 0; c < kLineCells; ++c) {
      if (filler[c]) continue;
      if (index == 0) return c;
      --index;
    }
    return kLineCells - 1;
  }
  bool isFiller(int cell) const { return cell >= 0 && cell < kLineCells && filler[cell]; }
  void setCharacters(const uint8_t* chars, int n) {
    // Taken before the layout overwrites the flags it depends on. A cursor on a filler counts the
    // tab as before it, so it moves to the character after the tab: from cell 5 to cell 8 if the
    // line stays the same.
    int cursorIndex = charactersBefore(cursorCell);
    layout(chars, n, cells, filler);
    cursorCell = uint8_t(cellOfCharacter(uint16_t(cursorIndex)));
  }
  template <typename F>
  void edit(int cell, F change) {
    // One byte more than the cells, as an insert into a line without tabs makes kLineCells + 1
    // characters.
    uint8_t chars[kLineCells + 1];
    int n = characters(chars);
    int index = charactersBefore(cell);
    // An edit on a filler applies to its tab: cell 5 has 2 characters before it, and index 1 is
    // the tab.
    if (isFiller(cell)) --index;
    n = change(chars, n, std::max(index, 0));
    setCharacters(chars, n);
  }
  // Setting cell 5 of 'a', tab, 'b' to 'x' replaces the tab, and 'b' moves from cell 8 to cell 2.
  // Past the end no character changes, but the line is still laid out again.
  void set(int cell, uint8_t c) {
    edit(cell, [c](uint8_t* chars, int n, int index) {
      if (index < n) chars[index] = c;
      return n;
    });
  }
  void insert(int cell, uint8_t c) {
    edit(cell, [c](uint8_t* chars, int n, int index) {
      // A cell past the end appends after the last character, where the layout then drops it.
      index = std::min(index, n);
      std::memmove(chars + index + 1, chars + index, size_t(n - index));
      chars[index] = c;
      return n + 1;
    });
  }
  void remove(int cell) {
    edit(cell, [](uint8_t* chars, int n, int index) {
      if (index >= n) return n;
      std::memmove(chars + index, chars + index + 1, size_t(n - index - 1));
      // The blank keeps the count at n. If a tab was removed, the layout fills the cells it gave
      // up.
      chars[n - 1] = kBlank;
      return n;
    });
  }
};

// Characters for random lines: tabs often, so that their stops shift.
uint8_t randomCharacter(std::mt19937& random) {
  static constexpr uint8_t kPool[] = {'a', 'b', kBlank, kTab, kTab, 0, 0xDB};
  return kPool[random() % std::size(kPool)];
}

std::vector<uint8_t> randomLine(std::mt19937& random) {
  // Short lines, full ones, and lines past the buffer's end.
  static constexpr int kLengths[] = {0, 5, 40, 120, 240, 250, 270};
  std::vector<uint8_t> line(size_t(kLengths[random() % std::size(kLengths)] + random() % 10));
  for (uint8_t& c : line) c = randomCharacter(random);
  return line;
}

class LineBuffer : public ::testing::Test {
 protected:
  SessionMachine m;
  CellModel model;

  void SetUp() override { OpenSession(m.editor); }
  void TearDown() override { CloseSession(); }

  EditorRunState& run() { return RunState(); }

  void load(const std::vector<uint8_t>& line) {
    int n = int(line.size());
    // Both sides write their cells and flags here; the counts must agree even beyond the buffer.
    EXPECT_EQ(LayoutLine(line.data(), n, run().cells, run().filler),
              CellModel::layout(line.data(), n, model.cells, model.filler));
    model.cursorCell = run().cursorCell = 0;
    expectSame("a line of " + std::to_string(n));
  }

  // A failed assertion leaves only this function, so the caller's loop goes on.
  void expectSame(const std::string& what) {
    ASSERT_EQ(std::memcmp(run().cells, model.cells, kLineCells), 0) << what;
    ASSERT_EQ(std::memcmp(run().filler, model.filler, kLineCells), 0) << what;
    ASSERT_EQ(run().cursorCell, model.cursorCell) << what;
  }

  void expectSameQueries(const std::string& what) {
    // Starts before the first cell and ends past the last, so both sides must limit their
    // arguments alike.
    for (int cell = -1; cell <= kLineCells + 1; ++cell)
      ASSERT_EQ(CharactersBefore(cell), model.charactersBefore(cell)) << what << " cell " << cell;
    for (int index = 0; index <= kLineCells + 1; ++index)
      ASSERT_EQ(CellOfCharacter(uint16_t(index)), model.cellOfCharacter(uint16_t(index)))
          << what << " index " << index;
    uint8_t chars[kLineCells], modelChars[kLineCells];
    int n = LineCharacters(chars);
    ASSERT_EQ(n, model.characters(modelChars)) << what;
    ASSERT_EQ(std::memcmp(chars, modelChars, size_t(n)), 0) << what;
  }
};

TEST_F(LineBuffer, RandomEditsLeaveTheSameCellsAndCursorAsTheCellModel) {
  // The fixed seed gives the same lines and edits on each run, so a failing line and step can be
  // found again.
  std::mt19937 random(20261221);
  for (int line = 0; line < 300; ++line) {
    load(randomLine(random));
    model.cursorCell = run().cursorCell = uint8_t(random() % kLineCells);
    expectSameQueries("line " + std::to_string(line));
    for (int step = 0; step < 60; ++step) {
      // Commands put the cursor anywhere, fillers too, between edits.
      if (random() % 4 == 0) model.cursorCell = run().cursorCell = uint8_t(random() % kLineCells);
      // Mostly at the cursor, as typing does; sometimes past either end.
      int cell = random() % 3 ? run().cursorCell : int(random() % (kLineCells + 4)) - 2;
      uint8_t c = randomCharacter(random);
      std::string what = "line " + std::to_string(line) + " step " + std::to_string(step);
      switch (random() % 4) {
        case 0:
          InsertLineCell(cell, c), model.insert(cell, c), what += " insert";
          break;
        case 1:
          SetLineCell(cell, c), model.set(cell, c), what += " set";
          break;
        case 2:
          RemoveLineCell(cell), model.remove(cell), what += " remove";
          break;
        default: {
          uint8_t chars[kLineCells];
          int n = model.characters(chars);
          // The model's characters go to both sides, so they start from the same line.
          chars[random() % n] = c;  // a tab typed over in place, as commands do
          SetLineCharacters(chars, n), model.setCharacters(chars, n), what += " characters";
        }
      }
      expectSame(what + " at cell " + std::to_string(cell));
      if (step % 20 == 0) expectSameQueries(what);
    }
    expectSameQueries("line " + std::to_string(line) + " after the edits");
  }
}

TEST_F(LineBuffer, LayoutCountsTheCellsOfCharactersPastTheBuffer) {
  // A tab at the last cells, and characters beyond the buffer: the count goes
  // on while the cells stop at the buffer's end.
  const std::vector<uint8_t> cases[] = {
      std::vector<uint8_t>(249, 'a'),
      [] {
        // The tab in cell 248 reaches to 256, where 'b' goes, for a count of 257. The 40 tabs
        // below count 320 cells.
        std::vector<uint8_t> v(248, 'a');
        v.push_back(kTab);
        v.push_back('b');
        return v;
      }(),
      std::vector<uint8_t>(40, kTab),
      std::vector<uint8_t>(300, 'z'),
  };
  for (const auto& line : cases) {
    load(line);
    expectSameQueries("a line of " + std::to_string(line.size()));
  }
}

}  // namespace
}  // namespace quillo::testing
