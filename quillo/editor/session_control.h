// Opening and closing the session (EditorRun), and the run state of the
// editor in it, for the files of this folder.
#pragma once
#include "quillo/editor/editor.h"
#include "quillo/editor/editor_run_state.h"
#include "quillo/editor/editor_storage.h"

namespace quillo {

void openSession(EditorControl& e);
void closeSession();
bool sessionOpen();
EditorRunState& runState();

}  // namespace quillo

namespace quillo {
// Keys the last run handled while rows still waited to be drawn.
uint32_t editorKeysWhileRedrawPending(const EditorControl& e);
// Sets the record's hook called after every command of the main loop
// (EditorWorkspace::afterCommand).
void setEditorAfterCommand(EditorControl& e, EditorAfterCommand hook);
}  // namespace quillo
