// Sessions in the interactive workbench, each ending in bytes on disk or a
// dump of the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_run.h"

namespace quillo::e2e {
namespace {

using namespace pcrun;

// Drives the workbench with a scripted PCHOST_KEYS string and checks what it leaves behind. A test
// fills a fresh Scratch drive where it needs files, passes arguments and keys to runQuillo, and
// then compares saved files or dumped screens. The first <dump> in a script is read back as
// dump.1, the next as dump.2, so adding or removing one renumbers those after it. Typed text goes
// in at the cursor, which starts in front of the loaded text. A saved file ends in \x1A, while the
// .BAK keeps the former bytes without it.
TEST(QuilloSession, TypingAndSavingKeepsTheOldFileAsBak) {
  Scratch scratch;
  writeFile(scratch.drive() / "NOTE.HLS", "old line\r\n");
  Outcome run = runQuillo(scratch, {"NOTE.HLS"}, {{"PCHOST_KEYS", "new <F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "NOTE.HLS")), "new old line\r\n\x1A");
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "NOTE.BAK")), "old line\r\n");
  EXPECT_EQ(run.row(0), padded(" The Quillo 4.1 "));
}

TEST(QuilloSession, QuittingAsksToSaveAChangedText) {
  struct Case {
    const char* answer;
    const char* onDisk;
  };
  // With n the file keeps the bytes written above, so there is no \x1A. With y the typed X stands
  // before the old text and the save adds \x1A.
  for (const Case& c : {Case{"n", "text\r\n"}, Case{"y", "Xtext\r\n\x1A"}}) {
    // The answer y rewrites A.HLS, so the next case must not share its drive.
    Scratch scratch;
    writeFile(scratch.drive() / "A.HLS", "text\r\n");
    // The <dump> sits between <A-x> and the answer, the only moment when the question is on the
    // screen.
    Outcome run =
        runQuillo(scratch, {"A.HLS"}, {{"PCHOST_KEYS", std::string("X<A-x><dump>") + c.answer}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFile(hostFile(scratch.drive(), "A.HLS")), c.onDisk) << c.answer;
    const Lines asked = splitLines(readFile(scratch.path() / "dump.1"));
    bool shown = false;
    for (const std::string& line : asked)
      shown |= line.find("File modified. Save before Quit? (Y/N)") != std::string::npos;
    EXPECT_TRUE(shown) << c.answer;
  }
}

// The Y after <Esc> tells the two outcomes apart. Back in the editor it is text and lands behind
// the X, giving XYtext. Had the question still been open, Y would have answered it and the file
// would hold Xtext.
TEST(QuilloSession, EscAtTheQuitQuestionGoesBackToTheEditor) {
  Scratch scratch;
  writeFile(scratch.drive() / "A.HLS", "text\r\n");
  Outcome run = runQuillo(scratch, {"A.HLS"}, {{"PCHOST_KEYS", "X<A-x><Esc>Y<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "A.HLS")), "XYtext\r\n\x1A");
}

TEST(QuilloSession, AFileOfCapacityPlus400BytesIsRefused) {
  Scratch scratch;
  writeFile(scratch.drive() / "BIG.HLS", std::string(58222 + 400, 'x'));
  // The first dump catches the message box, <Esc> closes it, and the second dump shows the editor,
  // which then has the name NONAME.HLS instead of the refused file's.
  Outcome run = runQuillo(scratch, {"BIG.HLS"}, {{"PCHOST_KEYS", "<dump><Esc><dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines box = splitLines(readFile(scratch.path() / "dump.1"));
  bool shown = false;
  for (const std::string& line : box) shown |= line.find(" : File too big") != std::string::npos;
  EXPECT_TRUE(shown);
  const Lines editor = splitLines(readFile(scratch.path() / "dump.2"));
  bool noname = false;
  for (const std::string& line : editor) noname |= line.find("NONAME.HLS") != std::string::npos;
  EXPECT_TRUE(noname);
  // 58222 + 400 = 58622, the size written at the start, so the refused file was neither cut nor
  // rewritten. Change both numbers together.
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "BIG.HLS")).size(), 58622u);
}

TEST(QuilloSession, ANewNameIsNotLeftOnDisk) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {"FRESH.HLS"}, {{"PCHOST_KEYS", "<A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  // Nothing was typed or saved, so even the name given on the command line must not have produced
  // an empty file.
  EXPECT_EQ(scratch.driveEntries(), Lines{});
}

TEST(QuilloSession, DisplayBeforeAnyCompilationSaysThereIsNoRunFile) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {}, {{"PCHOST_KEYS", "x<A-d><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines box = splitLines(readFile(scratch.path() / "dump.1"));
  bool shown = false;
  for (const std::string& line : box)
    shown |= line.find(" Run file not available") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST(QuilloSession, SyntaxAlwaysCompilesAndLeavesTheHelpFileAlone) {
  Scratch scratch;
  writeFile(scratch.drive() / "S.HLS", "!CATEGORY=INTRO \"Intro\"\r\n Hello ~(NOWHERE)x~\r\n");
  // The text "kept" is not something a compilation would write, so finding it afterwards proves
  // that Syntax left the existing S.HLP untouched.
  writeFile(scratch.drive() / "S.HLP", "kept");
  Outcome run = runQuillo(scratch, {"S.HLS"}, {{"PCHOST_KEYS", "<A-s><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "S.HLP")), "kept");
}

TEST(QuilloSession, TheMenuBarIsDrivenFromTheEditor) {
  Scratch scratch;
  Outcome run = runQuillo(scratch, {}, {{"PCHOST_KEYS", "x<A-F1><dump><Right><Right><dump><Esc>"}});
  const Lines menu = splitLines(readFile(scratch.path() / "dump.1"));
  // The screen rows start at index 3 of the raw dump, so menu[3] is the top row and the 25 rows
  // end at index 27.
  ASSERT_GT(menu.size(), 28u);
  EXPECT_EQ(menu[3].substr(0, 30), "    Edit    Run    Display    ");
  bool status = false;
  // Comparing with 0 asks for a row that begins with this text; a row without it gives npos and
  // does not count.
  for (const std::string& line : menu) status |= line.find(" Select an option with ") == 0;
  EXPECT_TRUE(status);
}

TEST(QuilloSession, F8InsertsAControlCodeAndACharacterFrom128Up) {
  Scratch scratch;
  writeFile(scratch.drive() / "C.HLS", "\r\n");
  // The picker opens on row 1, column 1 (code 1); Enter takes it. Then row 2
  // column 1 is code 151.
  Outcome run =
      runQuillo(scratch, {"C.HLS"}, {{"PCHOST_KEYS", "<F8><Enter><F8><Down><Enter><F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  // Code 1 is stored as the byte \x01 and code 151 as \x97, since 9 * 16 + 7 = 151. Both are
  // single bytes in front of the line end the file already had.
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "C.HLS")), "\x01\x97\r\n\x1A");
}

TEST(QuilloSession, ARecentFileComesBackWithItsCursor) {
  Scratch scratch;
  writeFile(scratch.drive() / "ONE.HLS", "first file\r\n");
  writeFile(scratch.drive() / "TWO.HLS", "second\r\n");
  // In ONE, move to column 7; load TWO by name; Alt-F3 offers ONE second
  // in the list (TWO is the current file); Enter loads it; the cursor is back.
  Outcome run = runQuillo(scratch, {"ONE.HLS"},
                          {{"PCHOST_KEYS",
                            "<Right><Right><Right><Right><Right><Right>"
                            "<F3>two<Enter><A-F3><Enter><dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines rows = dumpRows(scratch, 1);
  ASSERT_FALSE(rows.empty());
  // Six <Right> keys lead from column 1 to column 7. A file loaded without its remembered position
  // would stand at column 1, so this text shows that the cursor was restored along with the name.
  EXPECT_NE(rows[2].find("Col 7"), std::string::npos) << rows[2];
  EXPECT_NE(rows[2].find("ONE.HLS"), std::string::npos) << rows[2];
}

TEST(QuilloSession, SaveAsWritesTheNewFileAndKeepsTheOldName) {
  Scratch scratch;
  writeFile(scratch.drive() / "OLD.HLS", "text\r\n");
  writeFile(scratch.drive() / "COPY.HLS", "older copy\r\n");
  // X is typed before the copy is written and Y after it. COPY.HLS therefore holds X alone, and
  // the later <F2> puts XY into OLD.HLS, which shows that the editor still works under the old
  // name. <C-y> comes before the new name so that the field holds just "copy".
  Outcome run =
      runQuillo(scratch, {"OLD.HLS"}, {{"PCHOST_KEYS", "X<A-F2><C-y>copy<Enter>Y<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "COPY.HLS")), "Xtext\r\n\x1A");
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "COPY.BAK")), "older copy\r\n");
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "OLD.HLS")), "XYtext\r\n\x1A");
}

// Two categories that link to each other, so <Enter> on the first page leads to MORE and its link
// leads back. Several tests look for these words as the viewer shows them, without the link marks:
// "Hello, see more." and "Back to the start.". The !WINDOW line is looked for in the preview.
const std::string kHelpSource =
    "!CATEGORY=INTRO \"Intro\"\r\n"
    "!WINDOW 5 5 60 15\r\n"
    " Hello, see ~(MORE)more~.\r\n"
    "!CATEGORY=MORE \"More\"\r\n"
    " Back to ~(INTRO)the start~.\r\n";

TEST(QuilloSession, RunCompilesOnlyWhenNeededAndShowsTheHelpFile) {
  Scratch scratch;
  writeFile(scratch.drive() / "H.HLS", kHelpSource);
  // Run: compile window, a key, the viewer; Esc back; Run again: the viewer
  // at once.
  Outcome run = runQuillo(scratch, {"H.HLS"},
                          {{"PCHOST_KEYS", "<A-r><dump>x<dump><Esc><A-r><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(fs::exists(hostFile(scratch.drive(), "H.HLP")));
  EXPECT_FALSE(shows(dumpRows(scratch, 1), "Hello, see more."));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "Hello, see more."));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "Esc-Return     Run: "));
  // No key stands between the second <A-r> and this dump. A compile window would still be waiting
  // for one, so the page being here shows that H.HLP was used without compiling again.
  EXPECT_TRUE(shows(dumpRows(scratch, 3), "Hello, see more."));
}

TEST(QuilloSession, ACompileErrorPutsTheCursorOnTheFault) {
  Scratch scratch;
  writeFile(scratch.drive() / "E.HLS", "!CATEGORY=A \"A\"\r\n text\r\n!FROBNICATE\r\n");
  Outcome run = runQuillo(scratch, {"E.HLS"}, {{"PCHOST_KEYS", "<A-s><Esc><dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines rows = dumpRows(scratch, 1);
  ASSERT_GT(rows.size(), 2u);
  // The unknown command is the third line of the source. The blank after the 3 keeps a number such
  // as 30 from matching.
  EXPECT_NE(rows[2].find("Line 3 "), std::string::npos) << rows[2];
}

TEST(QuilloSession, TheHelpPanelExplainsTheLineUnderTheCursor) {
  Scratch scratch;
  writeFile(scratch.drive() / "P.HLS", "!page 2\r\n!bogus\r\nSee ~(X)this~ now\r\n");
  Outcome run =
      runQuillo(scratch, {"P.HLS"},
                {{"PCHOST_KEYS", "<idle><dump><Down><idle><dump><Down><idle><dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(dumpRows(scratch, 1)[22].find(" !PAGE #   Start a new page"), std::string::npos);
  EXPECT_NE(dumpRows(scratch, 2)[21].find(" Unrecognised command."), std::string::npos);
  EXPECT_NE(dumpRows(scratch, 3)[22].find(" See this now"), std::string::npos);
}

// After Enter on an indented line, a directive typed there is text: Syntax
// says so in its window and, after the key, lists the warning.
TEST(QuilloSession, AnIndentedDirectiveIsWarnedOf) {
  Scratch scratch;
  writeFile(scratch.drive() / "I.HLS", "!CATEGORY=A \"A\"\r\n Text\r\n");
  Outcome run =
      runQuillo(scratch, {"I.HLS"},
                {{"PCHOST_KEYS", "<Down><End><Enter>!Category=B<A-s><dump>x<dump><Esc><A-x>N"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Warning at line 3")) << dumpRows(scratch, 1)[15];
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Syntax OK. Any key.."));
  EXPECT_TRUE(shows(dumpRows(scratch, 2),
                    "I.HLS line 3: !CATEGORY after blanks is text, not a directive   <Esc>"));
}

TEST(QuilloSession, PreviewShowsLinkTextInTheHighlightColour) {
  Scratch scratch;
  writeFile(scratch.drive() / "V.HLS", "See ~(X)this~ now\r\n");
  Outcome run = runQuillo(scratch, {"V.HLS"}, {{"PCHOST_KEYS", "<A-p><dump><Esc><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  const Lines lines = splitLines(readFile(scratch.path() / "dump.1"));
  // Glyph rows start at index 3 and attribute rows at index 29. The screen's fourth row is thus
  // lines[6] and lines[32], and the dump must have more than 32 lines.
  ASSERT_GT(lines.size(), 32u);
  // Row 4 of the screen (the editor's first text row), from column 2.
  EXPECT_EQ(lines[3 + 3].find("See this now "), 3u);  // after the frame's 3-byte glyph
  const std::string attributes = lines[29 + 3];
  // An attribute takes two hex digits for one cell, however many bytes its glyph has, so column c
  // starts at 2 * c. The frame is column 0, "See " fills columns 1 to 4, and the t is in column 5.
  EXPECT_EQ(attributes.substr(2 * 5, 2), "1E");  // "t" of the link text, highlight colour
  EXPECT_EQ(attributes.substr(2 * 1, 2), "02");  // "S", editor text colour
}

TEST(QuilloSession, MenuKeysWorkFromTheViewer) {
  Scratch scratch;
  writeFile(scratch.drive() / "H.HLS", kHelpSource);
  // Run shows the help file; Alt-D in the viewer goes to Display, Alt-E from
  // there back to the editor.
  Outcome run =
      runQuillo(scratch, {"H.HLS"}, {{"PCHOST_KEYS", "<A-r>x<A-d><dump><A-e><dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  // Run and Display show the same page, so only this heading tells which of them the viewer was
  // opened for.
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Esc-Return     Display: "));
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "Hello, see more."));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "F1-Help  F2-Save"));
}

// Alt-F1 opens the menu bar from the editor, the preview and the viewer; Esc
// there goes back to where the user was, the viewer at the page it showed.
TEST(QuilloSession, EscInTheMenuBarGoesBackToWhereItWasOpened) {
  struct Case {
    const char* keys;  // up to the menu bar; then Esc and a dump
    const char* shows;
    // Text of the exact page or line that was on show. After <A-r>x<Enter> that is page MORE, so a
    // viewer that started again at INTRO would fail here.
    const char* alsoShows;
  } cases[] = {
      {"<A-F1>", " F1-Help  F2-Save  F3-Load", "Line 1"},
      {"<A-p><A-F1>", " Esc-Return      Scroll:", "!WINDOW 5 5 60 15"},
      {"<A-r>x<Enter><A-F1>", "Esc-Return     Run: ", "Back to the start."},
      {"<A-r>x<Esc><A-u>H.HLP<Enter><Enter><A-F1>", "Esc-Return     Use: ", "Back to the start."},
      {"<F1><Enter><A-F1>", "F1-Contents    BackSpace-Previous",
       "A help file is made of categories"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    writeFile(scratch.drive() / "H.HLS", kHelpSource);
    // The last case opens the online help with <F1>, which needs QUILLO.HLP on the drive.
    fs::copy_file(fs::path(PCHOST_BINARY_DIR) / "QUILLO.HLP", scratch.drive() / "QUILLO.HLP");
    Outcome run = runQuillo(scratch, {"H.HLS"},
                            {{"PCHOST_KEYS", std::string(c.keys) + "<dump><Esc><dump><A-x><A-x>"}});
    EXPECT_EQ(run.status, 0) << c.keys << run.errors;
    const Lines menu = dumpRows(scratch, 1), back = dumpRows(scratch, 2);
    // The full 25 rows must be there before menu[24], the bottom row, is read.
    ASSERT_EQ(menu.size(), 25u) << c.keys;
    EXPECT_EQ(menu[24].find(" Select an option with"), 0u) << c.keys << menu[24];
    EXPECT_TRUE(shows(back, c.shows)) << c.keys << "\n" << back[24];
    EXPECT_TRUE(shows(back, c.alsoShows)) << c.keys;
    EXPECT_FALSE(shows(back, " Select an option with")) << c.keys;
  }
}

TEST(QuilloSession, ANameInAMissingDirectoryIsIllegalAndTheTextStays) {
  Scratch scratch;
  writeFile(scratch.drive() / "A.HLS", "text\r\n");
  Outcome run =
      runQuillo(scratch, {"A.HLS"}, {{"PCHOST_KEYS", "<F3>nodir\\x<Enter><dump><Esc><dump><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  // The name was typed in lower case without drive or extension; the message shows it completed to
  // a full path.
  EXPECT_TRUE(shows(dumpRows(scratch, 1), " Illegal file name C:\\NODIR\\X.HLS"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "C:A.HLS"));
  EXPECT_TRUE(shows(dumpRows(scratch, 2), "text"));
  EXPECT_EQ(readFile(hostFile(scratch.drive(), "A.HLS")), "text\r\n");
}

TEST(QuilloSession, F1FindsTheOnlineHelpNextToTheProgram) {
  Scratch scratch;
  // Drive C: is the host's root, so the program's own directory is on it; the
  // directory the workbench starts in has no QUILLO.HLP.
  Outcome run = runQuillo(scratch, {"A.HLS"},
                          {{"PCHOST_DRIVE_C", "/"}, {"PCHOST_KEYS", "<F1><dump><Esc><A-x>"}},
                          scratch.drive());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "F1-Contents    BackSpace-Previous    Esc-QuitHelp"));
  // The key line above shows only that a help viewer opened. This text comes from the page itself,
  // so the file was found and read.
  EXPECT_TRUE(shows(dumpRows(scratch, 1), "The workbench: menu bar, function keys, files"));
}

}  // namespace
}  // namespace quillo::e2e
