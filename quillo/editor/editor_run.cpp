// EditorRun: entering the editor, its main loop with the table from command
// slot to procedure, and leaving it.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/layout.h"
#include "quillo/editor/editor.h"
#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_display.h"
#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

// ---- EditorRun: entering the editor, its main loop, and leaving it.

namespace {

// Runs one editing session: enter prepares the window, stored positions and cursor, mainPass
// repeats until a command or exit key ends the run, and leave stores the cursor offset and draws
// the final screen. Each pass draws what is pending, reads one command and dispatches it, with
// kProcedures turning slots into procedures. The state of a run lives in the editor's workspace
// and is reached through the open session, so the session has to span everything from the first
// position check to reading the result.
constexpr uint8_t kTab = 9, kCtrlZ = 26;
constexpr int kScreenRows = pc::layout::textRows;
constexpr int kEchoColumns = 6;  // the prefix echo stays left of "Line "

void takeWindow(const EditorControl& e, EditorRunState& run, const EditorWorkspace& ws) {
  // The right edge is limited first because the left edge is then limited to it. Likewise y2 is
  // kept at 1 or more so that y1 can lie above it, which leaves at least one text row; rows 0 to
  // 24 give 24.
  run.x2 = uint8_t(std::min<int>(e.x2, ws.columns - 1));
  run.x1 = uint8_t(std::min(e.x1, run.x2));
  run.y2 = uint8_t(std::clamp<int>(e.y2, 1, kScreenRows - 1));
  run.y1 = uint8_t(std::min<int>(e.y1, run.y2 - 1));
  run.textWidth = uint8_t(std::clamp(run.x2 - run.x1, 1, ws.columns - 1));
  run.textRows = uint8_t(run.y2 - run.y1);
}

// Positions stored between runs may point past a text that changed since.
void clampPositions(EditorControl& e, EditorWorkspace& ws) {
  uint16_t length = e.textLength;
  auto clamp = [length](uint16_t& p) { p = std::min(p, length); };
  clamp(e.cursorOffset);
  clamp(e.blockBegin);
  clamp(e.blockEnd);
  for (uint16_t& m : ws.markers) clamp(m);
  // A shortened text can leave an offset in the middle of a line, so line positions are also moved
  // back to a line start.
  ws.topLine = LineStartOf(std::min(ws.topLine, length));
  ws.currentLine = LineStartOf(std::min(ws.currentLine, length));
  for (EditorPosition& p : ws.history) p.lineStart = LineStartOf(std::min(p.lineStart, length));
}

void enter(EditorControl& e, std::string_view keys) {
  if (!keys.empty()) {
    // Keys that don't fit are dropped. With no keys given, whatever is already pending stays.
    size_t n = std::min(keys.size(), size_t(kPendingKeysBuffer - 1));
    std::memcpy(e.pendingKeys, keys.data(), n);
    e.pendingKeys[n] = 0;
  }
  OpenSession(e);
  EditorWorkspace& ws = editorWorkspace(e);
  // Drops the previous run's state, including its cursor cell and key count, before the window is
  // worked out into it.
  ws.run = EditorRunState{};
  takeWindow(e, ws.run, ws);
  clampPositions(e, ws);
  RequestRedraw();

  uint16_t start = LineStartOf(e.cursorOffset);
  int cell = 0;
  // Turns the cursor's offset into a screen cell. A tab moves to the next multiple of 8, so cell 3
  // becomes 8 and cell 8 becomes 16. Stopping at the content end keeps line-end characters out of
  // the count.
  for (uint16_t p = start; p < e.cursorOffset && p < LineContentEnd(start); ++p)
    cell = e.text[p] == kTab ? (cell / 8 + 1) * 8 : cell + 1;
  ws.currentLine = ws.topLine;
  ShowCursorLine(start);
  ws.run.cursorCell = uint8_t(std::min(cell, kLineCells - 1));
  LoadCursorLine();
}

void rememberPosition() {
  EditorWorkspace& ws = SessionWorkspace();
  // Keeps two positions, the older in entry 0. As this runs before the procedure, entry 1 is where
  // the current command started.
  ws.history[0] = ws.history[1];
  ws.history[1] = EditorPosition{ws.currentLine, ws.run.cursorCell};
}

void runCommand(const KeyCommand& command) {
  switch (command.kind) {
    case KeyCommand::Kind::character:
      TypeCharacter(command.character);
      break;
    case KeyCommand::Kind::exitKey:
      EndRun(command.index);
      break;
    case KeyCommand::Kind::command:
      // Slots without a procedure do nothing and leave the position history unchanged, as typed
      // characters do.
      if (EditorProc procedure = CommandProcedure(command.index)) {
        rememberPosition();
        procedure();
      }
      break;
    case KeyCommand::Kind::ignored:
      break;
  }
}

void mainPass() {
  EditorRunState& run = RunState();
  LoadCursorLine();
  SetCursorCell(run.cursorCell);
  KeepCursorInViewHorizontally();
  DrawPendingRows(true);
  // Holds the warning on screen until a key arrives. The key is only noticed here; ReadKeyCommand
  // below takes it as an ordinary command.
  if (run.warningShowing)
    while (!KeyWaiting()) {
    }
  if (run.prefixEchoed) {
    StatusText(0, std::string(kEchoColumns, ' '), SessionWorkspace().attributes.status);
    run.prefixEchoed = false;
  }
  // With keys already waiting, the status line and cursor are skipped so that typed-ahead input
  // isn't slowed.
  if (!KeyWaiting()) {
    UpdateStatusLine(true);
    PlaceCursor();
  }
  KeyCommand command = ReadKeyCommand();
  // Counts once per command read, so a two-key sequence adds 1. It comes before runCommand, whose
  // own redraw requests would otherwise be counted.
  if (RedrawPending()) ++run.keysWhileRedrawPending;
  // Cleared before the command runs, so a warning raised by that command survives into the next
  // pass.
  if (run.warningShowing) {
    run.warningShowing = false;
    RequestStatusRedraw();
  }
  runCommand(command);
  if (EditorAfterCommand hook = SessionWorkspace().afterCommand) hook();
}

void leave(EditorControl& e) {
  EditorRunState& run = RunState();
  LoadCursorLine();
  uint16_t at = 0;
  if (CursorTextPosition(at)) {
    e.cursorOffset = at;
  } else {  // no room for the line's changes: the cursor stays within the line as it is
    uint16_t start = SessionWorkspace().currentLine;
    // Limits the cursor to the loaded line: with start 100, loadedEnd 110 and 15 characters before
    // the cursor, the offset becomes 110.
    e.cursorOffset =
        uint16_t(start + std::min<int>(CharactersBefore(run.cursorCell), run.loadedEnd - start));
  }
  if (run.prefixEchoed) RequestStatusRedraw();
  KeepCursorInViewHorizontally();
  DrawPendingRows(false);
  UpdateStatusLine(false);
  PlaceCursor();
  // Ends the text with Ctrl-Z in the byte kept outside the capacity. The text length doesn't count
  // it.
  e.text[e.textLength] = kCtrlZ;
}

}  // namespace

int EditorRun(EditorControl& e, std::string_view keys) {
  enter(e, keys);
  while (!RunEnding()) mainPass();
  leave(e);
  // Read before the session closes, because RunState goes through it.
  int result = RunState().result;
  CloseSession();
  return result;
}

void SetEditorAfterCommand(EditorControl& e, EditorAfterCommand hook) {
  // Stored beside the run state, not in it, so the hook survives the reset in enter. Null turns it
  // off.
  editorWorkspace(e).afterCommand = hook;
}

uint32_t EditorKeysWhileRedrawPending(const EditorControl& e) {
  // Remains readable after a run, until the next one starts.
  return editorWorkspace(e).run.keysWhileRedrawPending;
}

namespace {

// The position in this list is the slot number and must match the key tables' order; a missing
// entry would still compile and shift all later commands. The null slots have entries in the key
// tables that never match.
constexpr std::array<EditorProc, kCommandSlots> kProcedures = {
    CmdNewLine,               // 0
    CmdCharacterLeft,         // 1
    CmdCharacterRight,        // 2
    CmdWordLeft,              // 3
    CmdWordRight,             // 4
    CmdLineUp,                // 5
    CmdLineDown,              // 6
    CmdScrollUp,              // 7
    CmdScrollDown,            // 8
    CmdPageUp,                // 9
    CmdPageDown,              // 10
    CmdStartOfLine,           // 11
    CmdEndOfLine,             // 12
    CmdTopOfWindow,           // 13
    CmdBottomOfWindow,        // 14
    CmdStartOfText,           // 15
    CmdEndOfText,             // 16
    nullptr,                  // 17
    nullptr,                  // 18
    nullptr,                  // 19
    nullptr,                  // 20
    CmdToBlockBegin,          // 21
    CmdToBlockEnd,            // 22
    CmdPreviousPosition,      // 23
    [] { CmdToMarker(0); },   // 24
    [] { CmdToMarker(1); },   // 25
    [] { CmdToMarker(2); },   // 26
    [] { CmdToMarker(3); },   // 27
    CmdInsertMode,            // 28
    CmdInsertLineBreak,       // 29
    CmdDeleteLine,            // 30
    CmdDeleteToEndOfLine,     // 31
    CmdDeleteWord,            // 32
    CmdDeleteCharacter,       // 33
    CmdDeleteCharacterLeft,   // 34
    CmdMarkBlockBegin,        // 35
    CmdMarkBlockEnd,          // 36
    CmdMarkWord,              // 37
    CmdHideShowBlock,         // 38
    [] { CmdSetMarker(0); },  // 39
    [] { CmdSetMarker(1); },  // 40
    [] { CmdSetMarker(2); },  // 41
    [] { CmdSetMarker(3); },  // 42
    CmdCopyBlock,             // 43
    CmdMoveBlock,             // 44
    CmdDeleteBlock,           // 45
    CmdReadBlock,             // 46
    CmdWriteBlock,            // 47
    nullptr,                  // 48
    CmdPrint,                 // 49
    CmdDone,                  // 50
    CmdTab,                   // 51
    CmdAutoIndent,            // 52
    CmdTabMode,               // 53
    nullptr,                  // 54
    nullptr,                  // 55
    nullptr,                  // 56
    nullptr,                  // 57
    CmdRestoreLine,           // 58
    CmdFind,                  // 59
    CmdFindReplace,           // 60
    CmdRepeatLast,            // 61
    CmdLiteral,               // 62
};

}  // namespace

EditorProc CommandProcedure(int slot) {
  if (slot < 0 || slot >= kCommandSlots) return nullptr;
  return kProcedures[size_t(slot)];
}

}  // namespace quillo
