/*
 * Runs the pickers' fields, lists and dialogs against a fake keyboard and reads the results from
 * their return values, the arguments they change and the screen. Keys have to be queued before the
 * call, since the routine takes them while it runs; one that waits with none left ends in
 * pc::MachineStop, which two tests use on purpose to look at the screen in mid-wait. In fields and
 * lists Enter returns 0, Esc returns -1, and another ending key returns its place, from 1, in the
 * string of such keys. Recent files, sorting and directory lists are tested without any keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "quillo/files/file_names.h"
#include "quillo/pickers/directory_list.h"
#include "quillo/pickers/file_dialogs.h"
#include "quillo/pickers/input_field.h"
#include "quillo/pickers/list_box.h"
#include "quillo/ui/text_window.h"
#include "tests/quillo/picker_test_machine.h"

namespace quillo {
namespace {

using testing::PickerMachine;

// --- Recent files ------------------------------------------------------------

TEST(PickerRecentFiles, AKnownFileMovesToTheTopWithItsOffset) {
  PickerMachine m;
  RecentFiles list;
  for (int i = 0; i < 10; ++i)
    list[i] = {pc::FileName("C:\\F" + std::to_string(i + 1)), uint16_t(100 + i)};
  // The typed f4 is made full first, so it matches C:\F4 and returns that entry's offset, 100 + 3.
  // F1 to F3 move down one place and F5 to F10 stay where they are.
  EXPECT_EQ(RecentFilesAdd("f4", list), 103);
  const char* order[] = {"C:\\F4", "C:\\F1", "C:\\F2", "C:\\F3", "C:\\F5",
                         "C:\\F6", "C:\\F7", "C:\\F8", "C:\\F9", "C:\\F10"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list[i].name.view(), order[i]) << i;
  // Offsets must travel with their names: F1 keeps 100 in its new second place, and F5 keeps 104.
  EXPECT_EQ(list[1].offset, 100);
  EXPECT_EQ(list[4].offset, 104);

  // An unknown file has no stored offset, so the result is 0, and it takes the top place at the
  // cost of the last entry.
  EXPECT_EQ(RecentFilesAdd("new", list), 0);
  EXPECT_EQ(list[0].name.view(), "C:\\NEW");
  EXPECT_EQ(list[9].name.view(), "C:\\F9");  // F10 dropped out
}

// --- Input field -------------------------------------------------------------

struct FieldCase {
  const char* start;
  const char* keys;
  bool firstKeyReplaces;
  size_t maxLength;
  const char* expected;
  int result;
};

class PickerInputField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(PickerInputField, EditsTheText) {
  const FieldCase& c = GetParam();
  PickerMachine m;
  m.type(c.keys);
  std::string text = c.start;
  // The cursor starts behind the last character, which is why plain typing appends unless the
  // first key replaces the text.
  FieldPosition position{0, std::string(c.start).size()};
  // Function keys stand before the zero and plain characters after it, and the result counts the
  // zero: F2 gives 1 and + gives 3. The string is joined from parts because a literal would end at
  // the zero.
  const std::string endKeys = std::string("\x3C") + '\0' + "+";  // F2, or "+"
  EXPECT_EQ(InputField(text, endKeys, c.firstKeyReplaces, 10, c.maxLength, 0x1F, 0x70, position),
            c.result);
  EXPECT_EQ(text, c.expected);
  // Keys left over would mean that the field ended too early.
  EXPECT_TRUE(m.fe.keys.empty());
}

// The first key replaces the old text only if it is a character: after Home, x is inserted and
// gives xold. Typing inserts until Ins switches to overwriting, so XY turns abcd into XYcd. C-t
// deletes a word with the blanks after it, C-u brings back the starting text and C-y empties the
// field. Esc returns -1 but leaves the edited abcx in the argument.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickerInputField,
    ::testing::Values(
        FieldCase{"old", "abc<Enter>", true, 80, "abc", 0},
        FieldCase{"old", "abc<Enter>", false, 80, "oldabc", 0},
        FieldCase{"old", "<Home>x<Enter>", true, 80, "xold", 0},
        FieldCase{"abcd", "<Ins><Home>XY<End>Z<Enter>", false, 80, "XYcdZ", 0},
        FieldCase{"abc", "<Left><BS><Del><Enter>", false, 80, "a", 0},
        FieldCase{"one two  three", "<Home><C-Right><C-t><Enter>", false, 80, "one three", 0},
        FieldCase{"one two", "<C-Left>x<C-a><C-a>y<Enter>", false, 80, "yone xtwo", 0},
        FieldCase{"abc", "xy<C-u><Enter>", false, 80, "abc", 0},
        FieldCase{"abc", "<C-y>z<Enter>", false, 80, "z", 0},
        FieldCase{"abc", "x<Esc>", false, 80, "abcx", -1},
        FieldCase{"abc", "<F2>", false, 80, "abc", 1}, FieldCase{"abc", "+", false, 80, "abc", 3},
        // Full: inside the text only a beep; at the last place the key overwrites.
        FieldCase{"abcd", "<Home>x<Enter>", false, 4, "abcd", 0},
        FieldCase{"abcd", "<Left>x<Enter>", false, 4, "abcx", 0}));

TEST(PickerInputFieldScreen, ScrollsToKeepTheCursorInViewAndRedrawsInTheAfterColour) {
  PickerMachine m;
  SetCursorOnScreen({5, 3});
  std::string text = "0123456789abcdef";
  FieldPosition position{0, 0};
  m.type("<End><Enter>");
  EXPECT_EQ(InputField(text, "", false, 8, 80, 0x1F, 0x70, position), 0);
  EXPECT_EQ(position.cursor, 16u);
  // The cursor behind the 16th character needs a cell too, so the 8 cells show positions 9 to 16:
  // seven characters and a blank.
  EXPECT_EQ(position.scroll, 9u);
  EXPECT_EQ(m.text(3, 5, 12), "9abcdef ");
  EXPECT_EQ(m.attr(5, 3), 0x70);
}

// --- List box ----------------------------------------------------------------

std::vector<ListEntry> Entries(std::initializer_list<const char*> texts) {
  std::vector<ListEntry> entries;
  for (const char* t : texts) entries.push_back(ListEntry(t));
  return entries;
}

struct ListCase {
  const char* keys;
  // Entries count from 1, as does the first visible one in top.
  int selected;  // before and after
  int expected;
  int result;
};

class PickerListBox : public ::testing::TestWithParam<ListCase> {};

TEST_P(PickerListBox, KeysMoveTheSelection) {
  const ListCase& c = GetParam();
  PickerMachine m;
  // Entry 3 begins with code 1, which makes it a separator the selection passes over, and entry 6
  // is empty. The others begin with a blank, so a typed letter is compared with the character
  // after it.
  auto entries = Entries({" apple", " banana", "\x01----", " berry", " cherry", "", " avocado",
                          " date", " elder", " fig", " grape", " kiwi"});
  m.type(c.keys);
  int selected = c.selected, top = 1;
  const std::string extra = "\x3C\x3D";  // F2, F3
  EXPECT_EQ(ListBox(selected, top, extra, " T ", " H", entries, {10, 5, 20, 5}, {1, 2, 3, 4}),
            c.result);
  EXPECT_EQ(selected, c.expected);
  // The selected entry must end up among the five visible lines, also after jumps such as End to
  // entry 12.
  EXPECT_GE(selected, top);
  EXPECT_LT(selected, top + 5);
}

// Down from 2 and Up from 4 both skip the separator at 3. The selection does not wrap at the top,
// where Up stays on 1, though the search for a letter does. F3 is second in the extra keys, so it
// returns 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickerListBox,
    ::testing::Values(ListCase{"<Enter>", 1, 1, 0}, ListCase{"b<Enter>", 1, 2, 0},
                      ListCase{"bb<Enter>", 1, 4, 0},  // passes over the code-1 entry
                      ListCase{"A<Enter>", 7, 1, 0},   // wraps to the start
                      ListCase{"A<Enter>", 1, 7, 0},   // the next one after the selected
                      ListCase{"q<Enter>", 4, 4, 0},   // no entry: unchanged
                      ListCase{"<Down><Down><Enter>", 1, 4, 0}, ListCase{"<Up><Enter>", 4, 2, 0},
                      ListCase{"<Up><Enter>", 1, 1, 0}, ListCase{"<End><Enter>", 1, 12, 0},
                      ListCase{"<End><Home><Enter>", 1, 1, 0}, ListCase{"<PgDn><Enter>", 1, 5, 0},
                      ListCase{"<F3>", 2, 2, 2}, ListCase{"<Esc>", 2, 2, -1}));

TEST(PickerListBoxScreen, ShowsHeadingEntriesColoursAndScrollMarks) {
  PickerMachine m;
  auto entries = Entries({" one", "\x01two", " three", " four", " five"});
  int selected = 3, top = 1;
  // No keys are queued here, so the call has to draw the box and return without waiting for one;
  // the extra string is a single zero character instead of key codes.
  ListBox(selected, top, std::string(1, '\0'), " T ", " Head", entries, {10, 5, 20, 3},
          {0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(m.text(6, 11, 30), " Head               ");
  EXPECT_EQ(m.attr(11, 6), 0x22);
  EXPECT_EQ(m.text(7, 11, 16), " one  ");
  EXPECT_EQ(m.text(8, 11, 16), " two  ");  // code 1 shown as a blank
  EXPECT_EQ(m.text(9, 11, 16), " three");
  // Entries start on row 7, below the heading, so the selected third one is on row 9 and has the
  // fourth colour, while the others have the third.
  EXPECT_EQ(m.attr(11, 9), 0x44);
  EXPECT_EQ(m.attr(11, 7), 0x33);
  EXPECT_EQ(uint8_t(m.text(10, 31, 31)[0]), 25);  // entries below: the down mark
  EXPECT_EQ(m.attr(10, 5), 0x11);
}

TEST(PickerSort, OrdersByteWise) {
  // A fixed seed gives the same entries on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<ListEntry> entries;
  for (int i = 0; i < 500; ++i) {
    std::string s;
    // Lengths of 0 to 5 from six characters bring in empty and repeated entries. The byte 0x81 is
    // there because a comparison of signed characters would put it before the letters.
    for (int k = 0, n = int(random() % 6); k < n; ++k) s += char("ab\x81z ."[random() % 6]);
    entries.push_back(ListEntry(s));
  }
  std::vector<std::string> expected;
  for (const ListEntry& e : entries) expected.push_back(e.str());
  // string_view compares characters as unsigned bytes, so 0x81 comes after z.
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::string_view(a) < std::string_view(b);
  });
  // Both bounds are inclusive, hence the size less one.
  SortEntries(entries, 0, int(entries.size()) - 1);
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].view(), expected[i]) << i;
}

// --- Directory list and dialogs ------------------------------------------------

TEST(PickerDirectoryList, FilesFirstThenDirectoriesThenTheParent) {
  PickerMachine m;
  m.put("SUB/ZED.HLS");
  m.put("SUB/AB.HLS", "12345");
  m.put("SUB/NOTE.TXT");
  m.makeDirectory("SUB/INNER");
  m.makeDirectory("SUB/ALPHA");
  m.changeDirectory("\\SUB");
  // The pattern filters files only: NOTE.TXT is left out, but both subdirectories are listed.
  // Files and directories are each sorted by name, though they were created in another order.
  std::vector<ListEntry> list = DirectoryList("*.HLS");
  ASSERT_EQ(list.size(), 5u);
  // Files are shown in lower case and directories in upper case with a backslash, which keeps the
  // two kinds apart in the list.
  EXPECT_EQ(list[0].view().substr(0, 26), " ab      .hls        5    ");
  EXPECT_EQ(list[1].view().substr(0, 15), " zed     .hls  ");
  EXPECT_EQ(list[2].view().substr(0, 26), " ALPHA\\        < sub-dir >");
  EXPECT_EQ(list[3].view().substr(0, 26), " INNER\\        < sub-dir >");
  EXPECT_EQ(list[4].view().substr(0, 26), " ..\\           < sub-dir >");
  for (const ListEntry& e : list) EXPECT_EQ(e.size(), kListEntryWidth);
}

TEST(PickerDirectoryList, StopsAtFourHundredEntries) {
  PickerMachine m;
  for (int i = 0; i < 410; ++i) m.put("F" + std::to_string(i) + ".HLS");
  // With 410 matching files the list is cut at the limit and does not grow past it.
  EXPECT_EQ(DirectoryList("*.HLS").size(), kMaxListedFiles);
}

TEST(PickerEditFileName, AddsTheDefaultExtension) {
  PickerMachine m;
  m.type("notes<Enter>");
  std::string name, pattern = "*.HLS";
  // The first typed key replaces the *.HLS in the prompt. The name comes back full and in upper
  // case, while pattern keeps what was typed, without the extension.
  EXPECT_EQ(EditFileName(name, pattern, ".hls", 34, 0x1F), 0);
  EXPECT_EQ(name, "C:\\NOTES.HLS");
  EXPECT_EQ(pattern, "notes");
}

TEST(PickerEditFileName, ASubdirectoryKeepsThePatternAndTheParentGoesUp) {
  PickerMachine m;
  m.put("A.HLS");
  m.put("SUB/B.HLS");
  m.put("SUB/C.TXT");
  // "*" gets the extension, lists A.HLS and SUB\; Down, Enter opens SUB with
  // *.HLS: B.HLS, ..\; End, Enter goes back up; then Enter picks A.HLS.
  m.type("*<Enter><Down><Enter><End><Enter><Enter>");
  std::string name, pattern;
  EXPECT_EQ(EditFileName(name, pattern, ".HLS", 34, 0x1F), 0);
  EXPECT_EQ(name, "C:\\A.HLS");
  EXPECT_TRUE(m.fe.keys.empty());

  // The name and pattern left by the first run are used again. This time Enter in SUB takes its
  // first file, B.HLS; C.TXT does not match the pattern.
  m.type("*<Enter><Down><Enter><Enter>");
  EXPECT_EQ(EditFileName(name, pattern, ".HLS", 34, 0x1F), 0);
  EXPECT_EQ(name, "C:\\SUB\\B.HLS");
}

TEST(PickerSelectFile, AnEmptyListSaysSoAndGivesUp) {
  PickerMachine m;
  m.type("<Enter>");
  std::string name = "C:\\*.XYZ";
  // Read the list while it waits: the fake keyboard stops when its keys run out.
  m.fe.keys.clear();
  // The exception leaves the screen as it was while the list waited, so the message can be looked
  // for on all 25 rows.
  EXPECT_THROW(SelectFile(name), pc::MachineStop);
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown |= m.text(row).find(" No files found. Press <Esc>") != std::string::npos;
  EXPECT_TRUE(shown);
  m.type("<Enter>");
  // Even Enter gives -1 when there is nothing to choose, and the name argument stays as it was.
  EXPECT_EQ(SelectFile(name), -1);
  EXPECT_EQ(name, "C:\\*.XYZ");
}

TEST(PickerRecentFile, ShowsLongPathsShortenedAndStartsOnTheSecondEntry) {
  PickerMachine m;
  RecentFiles recent;
  recent[0].name = "C:\\CURRENT.HLS";
  recent[1].name = "C:\\A\\VERY\\LONG\\DIRECTORY\\PATH\\WITH\\A\\FILE.HLS";
  std::string name, pattern;
  m.type("<Enter>");
  // Enter alone takes the second entry, the file used before the current one. The shortening is
  // for display only: the full path is returned.
  EXPECT_EQ(PickRecentFile(name, recent, pattern, ".HLS", false), 0);
  EXPECT_EQ(name, recent[1].name.view());

  m.fe.keys.clear();
  // A second run without keys stops at the first wait, with the box still on the screen.
  EXPECT_THROW(PickRecentFile(name, recent, pattern, ".HLS", false), pc::MachineStop);
  // Box at column 3, row 3: heading on row 4, entries from row 5.
  EXPECT_EQ(m.text(5, 4, 18), " CURRENT.HLS   ");
  EXPECT_EQ(m.text(6, 4, 38), " ...DIRECTORY\\PATH\\WITH\\A\\FILE.HLS ");
  EXPECT_EQ(m.text(7, 4, 26), " --- enter filename ---");
}

TEST(PickerRecentFile, TheLastEntryAsksForAName) {
  PickerMachine m;
  RecentFiles recent;
  recent[0].name = "C:\\CURRENT.HLS";
  std::string name, pattern = "*.HLS";
  // With one recent file the second entry, the name prompt, is selected at once.
  m.type("<Enter>other<Enter>");
  // The first Enter opens the prompt, where other replaces the *.HLS, and the second Enter accepts
  // it with the default extension added.
  EXPECT_EQ(PickRecentFile(name, recent, pattern, ".HLS", false), 0);
  EXPECT_EQ(name, "C:\\OTHER.HLS");
}

}  // namespace
}  // namespace quillo
