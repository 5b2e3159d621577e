// The editor's block, marker, search and block-file commands. Each is the
// procedure of one command slot of the key tables and works on the editor
// session that EditorRun has open.
#pragma once

namespace quillo {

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
