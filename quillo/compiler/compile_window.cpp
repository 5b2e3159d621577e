/*
 * Draws the progress and result display of a compilation at fixed rows, with put() supplying the
 * window colour for its text. open() has to come first, because it alone draws the frame and the
 * three counter labels that Counters() later writes beside. Rows are reused as the work moves on:
 * the note row carries the scanning note, then an error or warning line, and the last row carries
 * category names, the interrupt prompt or the closing message. Methods that put text of varying
 * length on a reused row therefore blank it first.
 */
#include "quillo/compiler/compile_window.h"

#include <string>

#include "quillo/files/file_names.h"
#include "quillo/strings.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/dialogs.h"
#include "quillo/ui/framed_window.h"
#include "quillo/ui/screen.h"
#include "quillo/ui/text_window.h"

namespace quillo {

namespace {

constexpr int kDoubleLine = 2;
constexpr std::string_view kInterrupt = "Interrupt. <Esc> to abort";
constexpr size_t kErrorSourceWidth = 33;

std::string number(uint64_t n) {
  return std::to_string(n) + "   ";  // blanks over a longer value shown before
}

}  // namespace

void CompileWindow::put(int column, int row, std::string_view text) {
  PutTextInWindow(Colour(Role::compileWindow), column, row, text);
}

void CompileWindow::ClearRow(int row) {
  put(1, row, std::string(compileWindow::width, ' '));
}

void CompileWindow::open() {
  using namespace compileWindow;
  FramedWindow(syntaxOnly_ ? " SYNTAX CHECK ONLY " : " Compiling to Disk", true, kDoubleLine,
               Colour(Role::compileWindow), column, row, width, height);
  put(4, linesRow, "Lines compiled = ");
  put(8, categoriesRow, "Categories = ");
  put(13, pagesRow, "Pages = ");
  HideCursor();
}

void CompileWindow::scanning() {
  put(2, compileWindow::noteRow, "Scanning category names..");
}

void CompileWindow::ScannedCategory(uint8_t n, std::string_view name) {
  std::string shown = std::to_string(n);
  // Right-aligns the number in three places, so 7 gives "  7. NAME". The inner min keeps the
  // unsigned subtraction from wrapping.
  shown.insert(0, 3 - std::min<size_t>(shown.size(), 3), ' ');
  ClearRow(compileWindow::lastRow);
  put(1, compileWindow::lastRow, shown + ". " + std::string(name));
}

void CompileWindow::output(std::string_view relativeName) {
  std::string shown = ShortenedName(relativeName, compileWindow::nameWidth);
  // The brackets mark a name that is not being written. The 11 characters of the heading, a
  // 26-character name and two brackets, starting at column 2, end exactly at column 40.
  if (syntaxOnly_) shown = "(" + LowerCase(shown).str() + ")";
  ClearRow(compileWindow::outputRow);
  put(2, compileWindow::outputRow, "Output to  " + shown);
}

void CompileWindow::source(std::string_view relativeName) {
  ClearRow(compileWindow::sourceRow);
  put(2, compileWindow::sourceRow,
      "Compiling  " + ShortenedName(relativeName, compileWindow::nameWidth));
}

void CompileWindow::Counters(uint32_t lines, uint8_t categories, uint16_t pages,
                             std::optional<uint32_t> size) {
  using namespace compileWindow;
  // The size label is drawn here and not in open(), so the row stays free of it in a syntax check
  // or before a size is known.
  if (size && !syntaxOnly_) {
    put(9, sizeRow, "File size = ");
    put(valueColumn, sizeRow, number(*size));
  }
  // The rows are not cleared, which would wipe the labels. The three blanks from number() are
  // enough to go from 1000 to 7.
  put(valueColumn, linesRow, number(lines));
  put(valueColumn, categoriesRow, number(categories));
  put(valueColumn, pagesRow, number(pages));
}

void CompileWindow::InterruptPrompt(bool shown) {
  // Hiding blanks just the prompt's own 25 characters; the rest of the last row stays as it was.
  std::string text = shown ? std::string(kInterrupt) : std::string(kInterrupt.size(), ' ');
  put(2, compileWindow::lastRow, text);
}

void CompileWindow::IncludeStatusHeading() {
  for (int row = 6; row <= 9; ++row) ClearRow(row);
  put(2, 6, "Include file status:");
}

void CompileWindow::IncludeStatusRow(int index, uint32_t line, std::string_view relativeName) {
  // Index 0 lands on row 7, so index 2 is the last that stays within the rows cleared by the
  // heading.
  int row = 7 + index;
  ClearRow(row);
  put(2, row, "Line " + std::to_string(line));
  put(13, row, ShortenedName(relativeName, compileWindow::nameWidth));
}

void CompileWindow::ErrorAt(uint32_t line, std::optional<std::string_view> diskSource) {
  using namespace compileWindow;
  ClearRow(noteRow);
  put(2, noteRow, "Error at line " + std::to_string(line));
  // Without a disk source the last row is left untouched.
  if (diskSource) {
    ClearRow(lastRow);
    put(1, lastRow, " in " + pc::upperAscii(ShortenedName(*diskSource, kErrorSourceWidth)));
  }
}

void CompileWindow::ShowError(std::string_view text) {
  // The message row is a setting shared with other dialogs, so it is put back once the box has
  // closed.
  uint8_t messageRow = Dialogs().messageRow;
  Dialogs().messageRow = compileWindow::errorBoxRow;
  MessageBox(text);
  Dialogs().messageRow = messageRow;
}

void CompileWindow::warnings(size_t count, uint32_t firstLine) {
  using namespace compileWindow;
  const std::string line = std::to_string(firstLine);
  ClearRow(noteRow);
  put(2, noteRow,
      count == 1 ? "Warning at line " + line
                 : std::to_string(count) + " warnings, the first at line " + line);
}

void CompileWindow::Finished() {
  using namespace compileWindow;
  ClearRow(lastRow);
  // Only shows the prompt; waiting for the key is left to the caller.
  put(1, lastRow, std::string(syntaxOnly_ ? " Syntax OK" : " Done") + ". Any key..");
}

}  // namespace quillo
