// The editor EditorRun has open, and the small session-wide operations.
#include <cassert>

#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {
// Borrowed, not owned: the record must outlive the session. While this is null, the functions
// below that go through SessionEditor must not be called.
EditorControl* active = nullptr;
}

void OpenSession(EditorControl& e) {
  active = &e;
}
void CloseSession() {
  active = nullptr;
}
bool SessionOpen() {
  return active != nullptr;
}

EditorControl& SessionEditor() {
  assert(active && "only while EditorRun runs");
  return *active;
}
EditorWorkspace& SessionWorkspace() {
  return editorWorkspace(SessionEditor());
}
EditorRunState& RunState() {
  return SessionWorkspace().run;
}
uint8_t* SessionText() {
  return SessionEditor().text;
}
uint16_t SessionTextLength() {
  return SessionEditor().textLength;
}

void MarkModified() {
  SessionEditor().flags |= editorFlag::modified;
}

bool RunEnding() {
  return RunState().ending;
}
// Only records the request in the run state; the command that calls this carries on and has to
// return by itself.
void EndRun(int result) {
  RunState().ending = true;
  RunState().result = int16_t(result);
}

}  // namespace quillo
