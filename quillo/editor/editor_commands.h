// The editor's commands of the cursor, typing and deletion slots, and the
// table from command slot to procedure.
#pragma once
#include "quillo/editor/editor.h"

namespace quillo {

// The procedure of command slot `slot` (0-62), or null for a slot without one.
EditorProc CommandProcedure(int slot);

// Types a character into the line buffer as the mode says (bell from cell 248 on).
void TypeCharacter(uint8_t c);

void CmdNewLine();
void CmdCharacterLeft();
void CmdCharacterRight();
void CmdLineUp();
void CmdLineDown();
void CmdScrollUp();
void CmdScrollDown();
void CmdPageUp();
void CmdPageDown();
void CmdStartOfLine();
void CmdEndOfLine();
void CmdTopOfWindow();
void CmdBottomOfWindow();
void CmdStartOfText();
void CmdEndOfText();
void CmdPreviousPosition();
void CmdInsertMode();
void CmdInsertLineBreak();
void CmdDeleteLine();
void CmdDeleteToEndOfLine();
void CmdDeleteWord();
void CmdDeleteCharacter();
void CmdDeleteCharacterLeft();
void CmdDone();
void CmdTab();
void CmdAutoIndent();
void CmdTabMode();
void CmdRestoreLine();
void CmdLiteral();

// ---- The editor's block, marker, search and block-file commands. Each is the
// procedure of one command slot of the key tables and works on the editor
// session that EditorRun has open.

void CmdToBlockBegin();    // slot 21
void CmdToBlockEnd();      // slot 22
void CmdToMarker(int n);   // slots 24-27, n = 0-3
void CmdMarkBlockBegin();  // slot 35
void CmdMarkBlockEnd();    // slot 36
void CmdMarkWord();        // slot 37
void CmdHideShowBlock();   // slot 38
void CmdSetMarker(int n);  // slots 39-42, n = 0-3
void CmdCopyBlock();       // slot 43
void CmdMoveBlock();       // slot 44
void CmdDeleteBlock();     // slot 45
void CmdReadBlock();       // slot 46
void CmdWriteBlock();      // slot 47
void CmdPrint();           // slot 49
void CmdFind();            // slot 59
void CmdFindReplace();     // slot 60
void CmdRepeatLast();      // slot 61

}  // namespace quillo
