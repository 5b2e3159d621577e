// The editor's commands of the cursor, typing and deletion slots, and the
// table from command slot to procedure.
#pragma once
#include "quillo/editor/editor.h"

namespace quillo {

// The procedure of command slot `slot` (0-62), or null for a slot without one.
EditorProc commandProcedure(int slot);

// Types a character into the line buffer as the mode says (bell from cell 248 on).
void typeCharacter(uint8_t c);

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

}  // namespace quillo
