// The loader cases that tests/dos/loader_table_test.cpp runs against both
// builds, with what each expects of the runs: the result area, the keyboard
// buffer, the screen (against the screen tool's own decoding of the images
// where an image was drawn), free memory.
#pragma once
#include <gtest/gtest.h>

#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "tests/dos/case_sessions.h"
#include "tools/image_decoder.h"
#include "tools/library_file.h"

namespace dostest {
namespace cases {

// Sixteen bytes, the size of `ica`: a zero, the length 0Ah, the ten characters "MIRTAX3.6g" and
// four zeros. The explicit length 12 is needed because the literal begins with a zero byte, where
// a plain C string would end.
inline const std::string kPresence = std::string("\0\x0AMIRTAX3.6g", 12) + std::string(4, '\0');

// The raw area, zeros and padding included, so a comparison also catches stray bytes behind the
// text. `resultString` stops at the length in `ica[1]` and would miss them.
inline std::string icaBytes(const Shot& s) {
  return std::string(s.ica.begin(), s.ica.end());
}

// The copy takes its length from the canvas and `cells` starts uninitialised, so the canvas has to
// hold exactly 2000 cells, 25 rows of 80.
inline Cells cellsOf(const sqz::Canvas& canvas) {
  Cells cells;
  std::copy(canvas.cells.begin(), canvas.cells.end(), cells.begin());
  return cells;
}

// The screen an image makes, as the screen tool decodes it.
inline Cells decodedScreen(std::span<const uint8_t> bytes) {
  sqz::DecodedImage image;
  std::string error;
  // A decoding error is recorded as a failure but does not stop the case; the comparison that
  // follows then runs against whatever `image` holds.
  EXPECT_TRUE(sqz::decodeImage(bytes, image, error)) << error;
  return cellsOf(image.screen);
}
inline Cells fileScreen(const fs::path& file) {
  std::string bytes = harness::readFile(file);
  // The span only points into `bytes`, which lives until the decoded cells have been returned by
  // value.
  return decodedScreen({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}
inline Cells libraryScreen(const fs::path& file, const std::string& name) {
  std::string text = harness::readFile(file);
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  sqz::LibraryContents contents;
  std::string error;
  EXPECT_TRUE(sqz::readLibrary(bytes, contents, error)) << error;
  // Names are compared exactly, case included, and the first match is decoded. When none matches,
  // the failure is recorded and a screen of zero cells comes back, so the caller's comparison will
  // normally fail as well.
  for (const sqz::LibraryEntryInfo& entry : contents.entries)
    if (entry.name == name) return decodedScreen(sqz::entryImage(bytes, entry));
  ADD_FAILURE() << name << " is not in " << file;
  return {};
}

// Rows first-last (from 0) of the shot equal those of `expected`; the first
// row that differs is named.
inline void expectRows(const Shot& shot, const Cells& expected, int first = 0, int last = 24) {
  for (int row = first; row <= last; ++row)
    for (int column = 0; column < 80; ++column) {
      // The whole word is compared, character in the low byte and attribute in the high one, so a
      // wrong colour counts as a difference even where the text in the message looks right.
      uint16_t want = expected[size_t(80 * row + column)];
      if (shot.cell(row, column) != want) {
        ADD_FAILURE() << "row " << row << " column " << column << ": " << std::hex
                      << shot.cell(row, column) << " instead of " << want << "\n  seen:     \""
                      << shot.text(row) << "\"";
        // One differing cell ends the comparison. A shifted screen would otherwise report up to
        // 2000 failures.
        return;
      }
    }
}

// The BIOS's rectangle operations, on a copy of the cells.
struct Rect {
  // Rows and columns from 0, both ends included, in the order the CLEAR and SCROLL commands of the
  // cases give them.
  int top, left, bottom, right;
};
// Works on its own copy, so the caller's cells stay as they were. Attribute 17h gives the word
// 1720h, a space on that colour. Nothing is clipped here: a rectangle must already lie within rows
// 0-24 and columns 0-79.
inline Cells cleared(Cells cells, Rect r, uint8_t attribute) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int column = r.left; column <= r.right; ++column)
      cells[size_t(80 * row + column)] = uint16_t(attribute << 8 | ' ');
  return cells;
}
inline Cells scrolled(Cells cells, Rect r, uint8_t attribute, bool up) {
  for (int i = 0; i < r.bottom - r.top; ++i) {
    // The order of the rows matters because the copy is made in place: the source row must not
    // have been overwritten yet. Up on rows 10-15 copies 11 to 10 and so on to 15 to 14; down on
    // rows 3-20 copies 19 to 20 first and 3 to 4 last.
    int row = up ? r.top + i : r.bottom - i, from = up ? row + 1 : row - 1;
    for (int column = r.left; column <= r.right; ++column)
      cells[size_t(80 * row + column)] = cells[size_t(80 * from + column)];
  }
  // The row left over at the end the text moved away from is blanked: the bottom one after up, the
  // top one after down. A rectangle of one row skips the loop and is simply cleared.
  return cleared(cells, {up ? r.bottom : r.top, r.left, up ? r.bottom : r.top, r.right}, attribute);
}

// Key words of a menu's answer: the characters with scan code 0, then Enter.
inline std::vector<uint16_t> typed(const std::string& text) {
  // "02" becomes 0030h, 0032h and, with the Enter added below, 000Dh. The high byte, where a real
  // key press has its scan code, stays 0.
  std::vector<uint16_t> keys(text.begin(), text.end());
  keys.push_back(0x000D);
  return keys;
}

}  // namespace cases

using namespace cases;

inline const std::vector<Case>& loaderCases() {
  // Built at the first call and shared by later ones. An entry gives the name, the runs, the check
  // and then, where the defaults do not fit, the cleanup steps and the reasons for leaving the
  // host out. Checks find shots by the name in the `show` step, so both must be changed together.
  static const std::vector<Case> cases = {
      {"PresenceQuery",
       {Loader(), Steps("ica\ncmd ARE YOU THERE\nshow there")},
       [](const Seen& seen, const fs::path&) {
         const Shot& s = seen.shot("there");
         EXPECT_EQ(icaBytes(s), kPresence);
         EXPECT_EQ(s.rowWith("ARE YOU"), -1) << "the command reached the screen";
       }},
      {"ListVersion",
       {Loader(),
        Steps("cursor 20 0\ntype ABCDEFGHIJKLMNOP\ncursor 20 5\ncmd LIST VERSION\nshow version")},
       [](const Seen& seen, const fs::path&) {
         const Shot& s = seen.shot("version");
         // The version is written at the cursor, column 5, and the rest of the row is blank:
         // "ABCDE" stays, "FGHIJKLMNOP" is gone, and 5 + 4 + 71 makes the 80 columns. The cursor
         // ends behind the text, at 5 + 4 = 9.
         EXPECT_EQ(s.text(20), "ABCDE3.6g" + std::string(71, ' '));
         EXPECT_EQ(s.cursorRow, 20);
         EXPECT_EQ(s.cursorColumn, 9);  // no line end
       }},
      {"ImageFromASqzFile",
       {Loader(), Steps("cmd PAGE\nshow page\ncmd page.xyz\nshow again")},
       [](const Seen& seen, const fs::path& drive) {
         // A full-screen image on lines 2-25 and the free line blank.
         const Cells page = fileScreen(drive / "PAGE.SQZ");
         expectRows(seen.shot("page"), page);
         EXPECT_EQ(seen.shot("page").cursorRow, 0);
         EXPECT_EQ(seen.shot("page").cursorColumn, 0);
         // Lower case and a foreign extension must lead to the same image as plain PAGE.
         expectRows(seen.shot("again"), page);
       }},
      {"ImageFromALibrary",
       {Loader(), Steps("cmd SET LIBRARY TO COLOR.LIB\ncmd BROWSE\nshow browse\n"
                        "cmd SET LIBRARY TO DEMO.LIB\ncmd MESSAGE\nshow missing\n"
                        "cursor 22 0\ncmd LIST LIBRARY\nshow list")},
       [](const Seen& seen, const fs::path& drive) {
         expectRows(seen.shot("browse"), libraryScreen(drive / "COLOR.LIB", "BROWSE"));
         // A name the active library does not hold: no file is read instead.
         const Shot& missing = seen.shot("missing");
         EXPECT_EQ(missing.text(0, 0, 45), "MESSAGE  not found in active library DEMO.LIB!");
         EXPECT_EQ(seen.shot("list").text(22), "DEMO.LIB with 3 screens" + std::string(57, ' '));
       }},
      {"FillPageThenDisplayPage",
       {Loader(), Steps("cmd PAGE\nshow drawn\ncmd *FP 1\ncmd CLEAR 0,0,24,79,0\nshow cleared\n"
                        "cmd *DP 1\nshow shown")},
       [](const Seen& seen, const fs::path& drive) {
         expectRows(seen.shot("drawn"), fileScreen(drive / "PAGE.SQZ"));
         // Colour 0 in the command stands for attribute 07h, so the expected cells are all 0720h.
         expectRows(seen.shot("cleared"), cleared({}, {0, 0, 24, 79}, 0x07));
         // The screen was cleared in between, so a match means that the cells came back from page
         // 1.
         expectRows(seen.shot("shown"), seen.shot("drawn").cells);
       }},
      {"ClearAndScrollRectangles",
       {Loader(), Steps("cmd PAGE\nshow base\ncmd CLEAR 5,10,8,20,1\nshow clear\n"
                        "cmd SCROLL UP 10,0,15,79,2\nshow up\n"
                        "cmd SCROLL DOWN 3,40,20,60,4\nshow down\n"
                        "cmd CLEAR 5,10,30,100,6\nshow limited")},
       [](const Seen& seen, const fs::path&) {
         // The last parameter is the background colour; the text colour stays 7, so 1 gives 17h, 2
         // gives 27h and 4 gives 47h. `expected` is carried from step to step because the commands
         // act on what the one before left on the screen.
         Cells expected = cleared(seen.shot("base").cells, {5, 10, 8, 20}, 0x17);
         expectRows(seen.shot("clear"), expected);
         expected = scrolled(expected, {10, 0, 15, 79}, 0x27, true);
         expectRows(seen.shot("up"), expected);
         expected = scrolled(expected, {3, 40, 20, 60}, 0x47, false);
         expectRows(seen.shot("down"), expected);
         // The command asks for row 30 and column 100, and the loader has to cut the rectangle off
         // at row 24 and column 79.
         expectRows(seen.shot("limited"), cleared(expected, {5, 10, 24, 79}, 0x67));
       }},
      {"VerticalMenu",
       {Loader(), Steps("keys 5000 1C0D\ncmd MAINMENU\nshow second\n"
                        "keys 1C0D\ncmd MAINMENU WITH 3\nshow third\n"
                        "cmd SET MENU TO W\nkeys 0073\ncmd MAINMENU\nshow word")},
       [](const Seen& seen, const fs::path& drive) {
         const Cells menu = fileScreen(drive / "MAINMENU.SQZ");
         // Down and Enter: the second choice (row 10 of the image), its number
         // as the answer in the result area and as typed keys.
         const Shot& second = seen.shot("second");
         EXPECT_EQ(second.ica[0], 2);
         EXPECT_EQ(second.resultString(), "02");
         // 1Eh is the first slot of the BIOS keyboard buffer. The answer is expected at the start
         // of the ring, where its words lie one after the other without wrapping.
         EXPECT_EQ(second.keyHead, 0x1E);
         EXPECT_EQ(second.keys, typed("02"));
         EXPECT_EQ(second.attribute(9, 26), 0x71) << "the bar stays on the choice";
         // The choices lie on rows 7, 9 and 11. The bar began on the first one, and Down must have
         // given row 7 its colour from the image back.
         EXPECT_EQ(second.attribute(7, 26), menu[80 * 7 + 26] >> 8);
         // Starts below the bar on row 9, whose attributes differ from the image.
         expectRows(second, menu, 10, 24);
         const Shot& third = seen.shot("third");
         // WITH 3 puts the bar on the third choice at the start, so Enter alone answers 3.
         EXPECT_EQ(third.ica[0], 3);
         EXPECT_EQ(third.keys, typed("03"));
         EXPECT_EQ(third.attribute(11, 26), 0x71);
         // The hot key of "Scroll in a page" in the word mode.
         const Shot& word = seen.shot("word");
         // The hot key chooses without Enter. The first byte stays the number of the choice even
         // when the answer is a word.
         EXPECT_EQ(word.ica[0], 2);
         EXPECT_EQ(word.resultString(), "SCROLL");
         EXPECT_EQ(word.keys, typed("SCROLL"));
       }},
      {"BarMenu",
       {Loader(), Steps("cmd SET MENU TO W\nkeys 4D00 4D00 1C0D\ncmd BARMENU\nshow blue\n"
                        "cmd SET MENU TO C\ncmd SET KEYBOARD OFF\nkeys 4B00 1C0D\ncmd BARMENU\n"
                        "show back")},
       [](const Seen& seen, const fs::path& drive) {
         const Shot& blue = seen.shot("blue");
         EXPECT_EQ(blue.ica[0], 3);
         EXPECT_EQ(blue.resultString(), "BLUE");
         EXPECT_EQ(blue.keys, typed("BLUE"));
         EXPECT_EQ(blue.text(17, 37, 40), "BLUE");
         // The bar reaches one cell beyond the word on both sides: BLUE fills columns 37-40, the
         // colour columns 36-41.
         EXPECT_EQ(blue.attribute(17, 36), 0x4F);
         EXPECT_EQ(blue.attribute(17, 41), 0x4F);
         expectRows(blue, fileScreen(drive / "BARMENU.SQZ"), 18, 19);
         // One step left from the first item wraps to the last; with the
         // keyboard result off the buffer keeps what the menu left of it.
         const Shot& back = seen.shot("back");
         EXPECT_EQ(back.ica[0], 5);
         // With the menu set to C the answer is a single character instead of the word.
         EXPECT_EQ(back.resultString(), "B");
         // Equal head and tail mean an empty buffer: Left and Enter were taken out and no answer
         // was put in.
         EXPECT_EQ(back.keyHead, back.keyTail) << "the menu read both keys";
       }},
      {"MissingLibraryKeepsTheOldOne",
       {Loader(), Steps("cmd SET LIBRARY TO COLOR.LIB\ncmd SET LIBRARY TO NOSUCH.LIB\n"
                        "show refused\ncursor 22 0\ncmd LIST LIBRARY\nshow list\n"
                        "cmd BROWSE\nshow browse")},
       [](const Seen& seen, const fs::path& drive) {
         EXPECT_EQ(seen.shot("refused").text(0, 0, 19), "NOSUCH.LIB Not found");
         // The refused SET LIBRARY must leave COLOR.LIB active, for the listing here and for the
         // image drawn next.
         EXPECT_EQ(seen.shot("list").text(22), "COLOR.LIB with 6 screens" + std::string(56, ' '));
         expectRows(seen.shot("browse"), libraryScreen(drive / "COLOR.LIB", "BROWSE"));
       }},
      {"SecondStartFindsTheResidentCopy",
       {Loader(), Steps("free first"), Loader("/s"), Steps("show silent"), Loader(),
        Steps("free second\nshow again\nica\ncmd ARE YOU THERE\nshow there")},
       [](const Seen& seen, const fs::path&) {
         EXPECT_EQ(seen.shot("silent").rowWith("already resident"), -1);
         // With /s the second start must leave no trace, neither the message nor the question it
         // puts to find a resident copy.
         EXPECT_EQ(seen.shot("silent").text(0).find('?'), std::string::npos) << "the probe showed";
         EXPECT_NE(seen.shot("again").rowWith("LUMENIX MIRTAX Utility is already resident."), -1);
         // The second copy gave its memory back; the first still answers.
         EXPECT_EQ(seen.freeBlock("second"), seen.freeBlock("first"));
         EXPECT_EQ(icaBytes(seen.shot("there")), kPresence);
       },
       "cmd TERMINATE MIRTAX",
       "the host loader's two copies share one process and so one set of loader state: the "
       "second start's page table for mode 7, made before it finds the first copy, replaces "
       "the resident copy's"},
      {"TerminateGivesTheMemoryBack",
       {Steps("free before"), Loader(), Steps("free resident"),
        StepsThatMayEnd("cmd TERMINATE MIRTAX"),
        Steps("free after\nshow removed\nica\ncmd ARE YOU THERE\nshow gone")},
       [](const Seen& seen, const fs::path&) {
         EXPECT_LT(seen.freeBlock("resident"), seen.freeBlock("before"));
         // Figures are the largest free block in paragraphs of 16 bytes, which is why the
         // difference is multiplied by 16 for the printout. Equality with the figure from before
         // the start shows that nothing of the loader is left behind.
         EXPECT_EQ(seen.freeBlock("after"), seen.freeBlock("before"));
         std::cout << "  resident loader with its environment: "
                   << 16 * (seen.freeBlock("before") - seen.freeBlock("resident")) << " bytes\n";
         EXPECT_NE(seen.shot("removed").rowWith(
                       "LUMENIX?! Resident Loader Utility MIRTAX now removed from memory."),
                   -1);
         // Nothing answers the presence query: its text reaches the screen.
         const Shot& gone = seen.shot("gone");
         EXPECT_EQ(icaBytes(gone), std::string(16, '\0'));
         // The slash is not in the step; it follows the command in the text sent to the screen,
         // and shows up there when no loader takes the text away.
         EXPECT_NE(gone.rowWith("ARE YOU THERE/"), -1);
       }},
      {"TerminateRefusedWhenTheVectorIsTakenOver",
       {Loader(),
        Steps("free resident\nhook\ncmd TERMINATE MIRTAX\nshow refused\nica\n"
              "cmd ARE YOU THERE\nshow still\nunhook"),
        StepsThatMayEnd("cmd TERMINATE MIRTAX"),
        Steps("free after\nica\ncmd ARE YOU THERE\nshow gone")},
       [](const Seen& seen, const fs::path&) {
         const Shot& refused = seen.shot("refused");
         // While another handler sits in front, taking the loader out would leave that handler
         // calling freed memory. The refusal has to name the interrupt, and the removal message
         // must not appear.
         EXPECT_NE(
             refused.rowWith("cannot be removed: interrupt 10H was taken over by another program"),
             -1);
         EXPECT_EQ(refused.rowWith("now removed from memory"), -1);
         // Still resident and reached through the other program's handler.
         EXPECT_EQ(icaBytes(seen.shot("still")), kPresence);
         // With the vector its own again, the loader goes.
         EXPECT_EQ(icaBytes(seen.shot("gone")), std::string(16, '\0'));
         // Compared with the resident figure because this case takes none before the loader
         // starts; more free memory than then is all it can ask for.
         EXPECT_GT(seen.freeBlock("after"), seen.freeBlock("resident"));
       }},
      {"OrdinaryOutputPassesUnchanged",
       {Loader(), Lines()},
       [](const Seen& seen, const fs::path&) {
         EXPECT_EQ(seen.lines, std::vector<std::string>{"2000 ok"});
         const Shot& s = seen.shot("lines");
         char line[64];
         EXPECT_EQ(s.text(23, 0, int(ordinaryLine(2000, line)) - 1),
                   std::string(line, ordinaryLine(2000, line)));
         EXPECT_EQ(s.cursorRow, 24);
         EXPECT_EQ(s.cursorColumn, 0);
       }},
      {"ScrollInEffects",
       {Loader(), Steps("cmd PAGE\nshow drawn\ncmd *FP 2\ncmd CLEAR 0,0,24,79,0\n"
                        "cmd *DP 2 U\nshow up\ncmd CLEAR 0,0,24,79,0\ncmd DISPLAY PAGE 2 D\n"
                        "show down")},
       [](const Seen& seen, const fs::path&) {
         const Shot& drawn = seen.shot("drawn");
         expectRows(seen.shot("up"), drawn.cells);
         // From above: the page's lines 2-25, and a blank line 1.
         expectRows(seen.shot("down"), drawn.cells, 1, 24);
         EXPECT_EQ(seen.shot("down").text(0), std::string(80, ' '));
       }},
      {"StatusLineAtTheBottom",
       {Loader(), Steps("cmd SET STATUS BOTTOM\ncmd PAGE\nshow bottom\ncmd SET STATUS TOP\n"
                        "cmd PAGE\nshow top")},
       [](const Seen& seen, const fs::path& drive) {
         const Cells page = fileScreen(drive / "PAGE.SQZ");
         // Row 24 becomes the blank status line, then the page's rows 1-24 are copied to rows
         // 0-23. That is 1920 cells, so the copy ends just before the blank row.
         Cells moved = cleared({}, {24, 0, 24, 79}, 0x07);
         std::copy(page.begin() + 80, page.end(), moved.begin());
         expectRows(seen.shot("bottom"), moved);
         expectRows(seen.shot("top"), page);
       }},
      {"LocationAndVideoCard",
       {Loader(), Steps("cmd LIST LOCATION PAGE\nshow page\ncmd LIST LOCATION BARMENU\n"
                        "show window\ncmd VIDEO CARD\nshow card")},
       [](const Seen& seen, const fs::path&) {
         // The literal is split after \x08 because the digits behind it would otherwise be read as
         // part of the hex escape. The answer is a zero, the length 8 and four two-digit numbers:
         // top row 01, left column 00, bottom row 24, right column 79.
         EXPECT_EQ(icaBytes(seen.shot("page")), std::string("\0\x08"
                                                            "01002479",
                                                            10) +
                                                    std::string(6, '\0'));
         // Rows 15-19 and columns 17-62, in the same order as for the page.
         EXPECT_EQ(seen.shot("window").resultString(), "15171962");
         // Nothing was drawn: the installation screen is still there.
         EXPECT_NE(seen.shot("window").rowWith("MIRTAX Version 3.6"), -1);
         const Shot& card = seen.shot("card");
         // The answer has four characters on both kinds of adapter, so EGA carries a trailing
         // space. The first byte repeats its first letter.
         const std::string kind = card.mode == 7 ? "MONO" : "EGA ";
         EXPECT_EQ(card.resultString(), kind);
         EXPECT_EQ(card.ica[0], kind[0]);
       }},
      {"FileErrors",
       {Loader(), Steps("cursor 10 10\ncmd NOFILE\nshow missing\ncmd " + std::string(64, 'X') +
                        "\nshow long\ncmd SET LIBRARY TO\ncmd page\nshow page")},
       [](const Seen& seen, const fs::path& drive) {
         const Shot& missing = seen.shot("missing");
         // The message goes to the top row although the cursor stood at row 10, and the cursor
         // ends on the row below it. The extension was added by the loader.
         EXPECT_EQ(missing.text(0, 0, 19), "NOFILE.sqz Not found");
         EXPECT_EQ(missing.cursorRow, 1);
         EXPECT_EQ(missing.cursorColumn, 0);
         // A name of 64 characters is not repeated in the message; this fixed text takes its
         // place, with the extension still added.
         EXPECT_EQ(seen.shot("long").text(0, 0, 40), "ILLEGAL FILENAME OR COMMAND.sqz Not found");
         // No library: the file is read.
         expectRows(seen.shot("page"), fileScreen(drive / "PAGE.SQZ"));
       }},
      {"MenuEscape",
       {Loader(), Steps("cmd SET MENU ESCAPE ON\nkeys 011B\ncmd MAINMENU\nshow escaped")},
       [](const Seen& seen, const fs::path& drive) {
         const Shot& escaped = seen.shot("escaped");
         EXPECT_EQ(escaped.ica[0], 0);
         // Escape answers with a single "0", unlike the two-digit numbers of the choices.
         EXPECT_EQ(escaped.resultString(), "0");
         EXPECT_EQ(escaped.keys, typed("0"));
         // No bar is left on the screen.
         expectRows(escaped, fileScreen(drive / "MAINMENU.SQZ"), 1, 24);
       }},
      {"DisplayFromMemory",
       {Loader(), Steps("keys 1C0D\nfrom MAINMENU.SQZ WITH 2\nshow menu\nica\n"
                        "from COLOR.LIB\nshow refused")},
       [](const Seen& seen, const fs::path& drive) {
         const Shot& menu = seen.shot("menu");
         EXPECT_EQ(menu.ica[0], 2);
         EXPECT_EQ(menu.keys, typed("02"));
         expectRows(menu, fileScreen(drive / "MAINMENU.SQZ"), 10, 24);
         const Shot& refused = seen.shot("refused");
         // A library is not a screen image, so its bytes in memory must be refused without
         // touching the screen below the message; the comparison therefore starts at row 2.
         EXPECT_NE(refused.rowWith("Address does not point to a valid LUMENIX screen."), -1);
         EXPECT_EQ(refused.ica[0], 0);
         expectRows(refused, menu.cells, 2, 24);
       }},
      {"ChildMode",
       {Steps("free before"), Child("ica\ncmd ARE YOU THERE\nshow inside\nfree inside"),
        Steps("free after\nica\ncmd ARE YOU THERE\nshow after")},
       [](const Seen& seen, const fs::path&) {
         EXPECT_EQ(icaBytes(seen.shot("inside")), kPresence);
         // The inner figure is taken while the loader is still in memory around its child, so it
         // must be smaller than the one the driver got alone.
         EXPECT_LT(seen.freeBlock("inside"), seen.freeBlock("before"));
         // The loader ended with its child: unhooked, its memory given back.
         EXPECT_EQ(icaBytes(seen.shot("after")), std::string(16, '\0'));
         EXPECT_NE(seen.shot("after").rowWith("ARE YOU THERE/"), -1);
         EXPECT_EQ(seen.freeBlock("after"), seen.freeBlock("before"));
       },
       "cmd TERMINATE MIRTAX",
       "",
       "the host loader's child is a host program started through the host shell, and the case "
       "driver is a DOS program; tests/e2e/loader_mirtax_test.cpp runs child mode on the host"},
      {"TerminateInChildMode",
       {Steps("free before"),
        Child("cmd TERMINATE MIRTAX\nica\ncmd ARE YOU THERE\nshow unhooked\nfree inside"),
        Steps("free after")},
       [](const Seen& seen, const fs::path&) {
         // The child goes on with the loader unhooked, and all memory is back
         // once the loader has ended with its child.
         const Shot& unhooked = seen.shot("unhooked");
         EXPECT_NE(unhooked.rowWith("now removed from memory."), -1);
         EXPECT_EQ(icaBytes(unhooked), std::string(16, '\0'));
         EXPECT_NE(unhooked.rowWith("ARE YOU THERE/"), -1);
         // TERMINATE unhooks the loader at once, but its memory stays taken as long as the child
         // runs. Only the figure taken after both have ended equals the first one.
         EXPECT_LT(seen.freeBlock("inside"), seen.freeBlock("before"));
         EXPECT_EQ(seen.freeBlock("after"), seen.freeBlock("before"));
       },
       "",
       "",
       "the host loader's child is a host program started through the host shell; "
       "tests/loader/child_test.cpp runs the same on the host"},
      {"PrinterVariant",
       {Loader("/I=LPT"),
        Steps("ica\nlpt ARE YOU THERE\nshow there\ncmd LIST VERSION\nshow shown")},
       [](const Seen& seen, const fs::path&) {
         // The query goes out through the printer call here, and so does the cleanup: a `cmd` step
         // would just print its text on the screen and leave the loader resident for the next
         // case.
         EXPECT_EQ(icaBytes(seen.shot("there")), kPresence);
         // The screen is not watched in printer mode.
         EXPECT_NE(seen.shot("shown").rowWith("LIST VERSION/"), -1);
       },
       "lpt TERMINATE MIRTAX"},
  };
  return cases;
}

}  // namespace dostest
