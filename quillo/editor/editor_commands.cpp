/*
 * Maps a command slot number to the procedure that carries it out. The table is indexed directly
 * by slot, and commandProcedure is the one way into it from outside. It gives null both for a
 * number out of range and for a slot without a command, so a caller has to test the result before
 * calling it.
 */
#include "quillo/editor/editor_commands.h"

#include <array>

#include "quillo/editor/block_commands.h"
#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

// The position in the list is the slot number, so an entry may be replaced but not inserted or
// dropped in the middle: that would shift the commands behind it. The null entries hold their
// places for this reason. The marker commands take a number, which the small lambdas supply, as a
// procedure is called without arguments; slot 26, for instance, goes to marker 2.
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

EditorProc commandProcedure(int slot) {
  // The check comes before the cast to size_t, where a negative slot would turn into a huge index.
  if (slot < 0 || slot >= kCommandSlots) return nullptr;
  return kProcedures[size_t(slot)];
}

}  // namespace quillo
