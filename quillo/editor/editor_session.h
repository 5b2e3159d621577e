// What the editor's commands work with while EditorRun runs: the record and
// working storage of the running editor, the line buffer holding the cursor
// line, the one routine that changes the text (with its room checks and the
// maintenance of every stored position), cursor placement and redraw
// requests, the status-line prompts and messages, and the keyboard with its
// pending keys.
//
// Text positions are offsets from the start of the text. Lines end in CR LF
// (a lone LF ends a line too); the last line ends at textLength. A line start
// is 0 or the offset after a LF.
//
// Failure paths return false (or PromptResult::abandoned) after showing their
// message; the command then just returns to the main loop. When a prompt
// meets an exit key the run is ending (RunEnding()); the command returns too.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"

namespace quillo {

// ---- The running session ----------------------------------------------

// The record and working storage of the editor in EditorRun (only valid
// while it runs).
EditorControl& SessionEditor();
EditorWorkspace& SessionWorkspace();
// The text as a flat array, and its length.
uint8_t* SessionText();
uint16_t SessionTextLength();

void MarkModified();

// Whether the run ends after the current command (an exit key in a prompt,
// the done command).
bool RunEnding();
// Ends the run after the current command with `result` (exit-key index, or -1).
void EndRun(int result);

// ---- Lines of the text ------------------------------------------------

uint16_t LineStartOf(uint16_t offset);
// The offset of the line's CR (or LF, or the text end): where its text ends.
uint16_t LineContentEnd(uint16_t lineStart);
// The start of the next line, or textLength+1 past the last line (no next).
uint32_t NextLineStart(uint16_t lineStart);
bool IsLastLine(uint16_t lineStart);
// The start of the previous line (lineStart itself at the first line).
uint16_t PreviousLineStart(uint16_t lineStart);

// ---- The line buffer (the cursor line) -----------------------------------

constexpr int kLineCells = 250;
constexpr int kBellCell = 248;    // typing from here on only rings the bell
constexpr int kSplitCells = 242;  // what stays on a line that was too long

// Makes sure the cursor line (workspace currentLine) is in the buffer; a line
// needing more than 250 cells is split first (with its message).
void LoadCursorLine();
// Writes the buffer back to the text when it differs from it: fillers and
// trailing blanks dropped. False: no room (message shown); the buffer stays.
bool WriteBackLine();
// Reloads the cursor line from the text, dropping what was not written back.
void ReloadCursorLine();
// Forgets the buffer without writing it back (after the text under it
// changed); the next LoadCursorLine reads it again.
void DiscardLineBuffer();

uint8_t LineCell(int cell);             // blank beyond the buffer
bool IsFillerCell(int cell);            // a tab filler
void SetLineCell(int cell, uint8_t c);  // replaces the character at `cell`
// Inserts / removes the character at `cell` (on a filler: its tab); the last
// cell falls off / a blank enters at the end. Fillers are laid out again.
void InsertLineCell(int cell, uint8_t c);
void RemoveLineCell(int cell);
// Lays the tab fillers out again after the cells changed.
void RecomputeFillers();
// The cell after the last non-blank, non-filler Cell (0 for an empty line).
int LineTextCells();
// Marks the buffer as changed and its screen row for redrawing.
void LineChanged();

int CursorCell();
// Moves the cursor to `cell` (0-249) on the line; fillers are skipped right.
void SetCursorCell(int cell);
// The number of characters (non-filler cells) before `cell`.
uint16_t CharactersBefore(int cell);
// The cell of the character `index` characters into the buffer.
int CellOfCharacter(uint16_t index);

// The cursor's text position for commands on the whole text: writes the line
// back first (false when that fails), then the line start plus the characters
// before the cursor cell, at most the end of the line's text.
bool CursorTextPosition(uint16_t& position);

// ---- Changing the text --------------------------------------------------

// Opens a gap of `n` bytes at `at` (the contents are left as they were; fill
// them). Room check: past the capacity, "ERROR: Out of space" with
// ". Press <ESC>" and false, nothing changed; fewer than 500 bytes left, the
// warning on the status line. All stored positions after `at` move up.
bool insertGap(uint16_t at, uint16_t n);
bool InsertBytes(uint16_t at, const uint8_t* bytes, uint16_t n);
// Removes `n` bytes at `at`; positions inside move to `at`, those after down.
void removeBytes(uint16_t at, uint16_t n);
// Free bytes before the capacity.
uint16_t FreeRoom();
// The range a search in progress keeps; it moves with the text like the
// other positions until ClearSearchRange().
void SetSearchRange(uint16_t begin, uint16_t end);
void SearchRange(uint16_t& begin, uint16_t& end);
void ClearSearchRange();

// ---- Cursor and window -----------------------------------------------------

// Writes the line back, then puts the cursor on the character at `offset`
// (clamped to the text; a position on a CR or LF means the line's end) and
// keeps it in view.
bool GotoOffset(uint16_t offset);
// Puts the cursor on the line starting at `lineStart` (or holding it), cell
// `cell`, and keeps it in view; `lineDelta` is unused (0). The line buffer is
// written back first (false when that fails): compute `lineStart` after
// WriteBackLine() when the cursor line may have changed.
bool GotoLine(uint16_t lineStart, int cell, int lineDelta = 0);
// The whole window and the status line are drawn again.
void RequestRedraw();
// The status line is drawn again in full.
void RequestStatusRedraw();
// Draws every row that still needs it now, whether or not a key waits, and
// the status line; the BIOS cursor goes to the cursor cell.
void RefreshWindow();
// The BIOS cursor on the cursor cell / on a column of the status line.
void PlaceCursor();
void PlaceCursorOnStatus(int column);

// ---- Status line, prompts and messages ---------------------------------------

// Writes `text` on the status line from `column` (window-relative) with
// `attribute`; nothing beyond the text width.
void StatusText(int column, std::string_view text, uint8_t attribute);
// The status line blank in the text attribute.
void ClearStatusLine();

enum class PromptResult { accepted, abandoned };
// Edits `field` (at most `maxLength` characters) with `label` on the status
// line. abandoned: Ctrl-U (after "*** INTERRUPTED") or an exit key (the run
// ends, RunEnding()).
PromptResult PromptInput(std::string_view label, std::string& field, size_t maxLength);
template <size_t N>
PromptResult PromptInput(std::string_view label, pc::BoundedString<N>& field) {
  std::string value = field.str();
  PromptResult result = PromptInput(label, value, N);
  if (result == PromptResult::accepted) field.assign(value);
  return result;
}
// `text` and ". Press <ESC>" in the message attribute; waits for Esc read
// straight from the keyboard.
void ShowMessage(std::string_view text);
// `question` and " (Y/N)? "; keys straight from the keyboard until Y or N.
bool AskYesNo(std::string_view question);
// For Ctrl-U: "*** INTERRUPTED" with ". Press <ESC>"; true when `key` was
// Ctrl-U (the command is then to be abandoned).
bool Interrupted(uint8_t key);

// ---- Keyboard -------------------------------------------------------------------

// A key is waiting: a pending key, or one at the keyboard (the status
// callback runs on that poll).
bool KeyWaiting();
// The next key, pending keys first; an extended key is 0 then its scan code.
uint8_t NextKey();
// A key straight from the keyboard, never from the pending keys.
uint8_t KeyboardKey();
// Through the editor's write-character hook (7 rings the bell).
void WriteCharacter(uint8_t c);
void RingBell();
// m milliseconds: m x 8 x the configured delay factor passes of a busy loop.
void DelayMilliseconds(int m);

// ---- Commands other files use -------------------------------------------------

void CmdWordRight();
void CmdWordLeft();

// ---- Opening and closing the session (EditorRun), and the run state of the
// editor in it, for the files of this folder.

void OpenSession(EditorControl& e);
void CloseSession();
bool SessionOpen();
EditorRunState& RunState();

// Keys the last run handled while rows still waited to be drawn.
uint32_t EditorKeysWhileRedrawPending(const EditorControl& e);
// Sets the record's hook called after every command of the main loop
// (EditorWorkspace::afterCommand).
void SetEditorAfterCommand(EditorControl& e, EditorAfterCommand hook);

// ---- The line buffer's own helpers for the files of this folder.

// True while WriteBackLine changes the text (the buffer stays valid then).
bool WritingBackLine();

// Lays `n` characters out into `cells` and `filler` (250 each) with the tab
// fillers, padding with blanks; returns the cells they need (may be more
// than 250: what does not fit is dropped).
int LayoutLine(const uint8_t* chars, int n, uint8_t* cells, bool* filler);

// The characters of the buffer (fillers left out) into `out` (250 bytes);
// returns how many.
int LineCharacters(uint8_t* out);
void SetLineCharacters(const uint8_t* chars, int n);

}  // namespace quillo
