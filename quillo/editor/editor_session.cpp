// The editor EditorRun has open, and the small session-wide operations.
#include <cassert>

#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {
EditorControl* active = nullptr;
}

void openSession(EditorControl& e) {
  active = &e;
}
void closeSession() {
  active = nullptr;
}
bool sessionOpen() {
  return active != nullptr;
}

EditorControl& sessionEditor() {
  assert(active && "only while EditorRun runs");
  return *active;
}
EditorWorkspace& sessionWorkspace() {
  return editorWorkspace(sessionEditor());
}
EditorRunState& runState() {
  return sessionWorkspace().run;
}
uint8_t* sessionText() {
  return sessionEditor().text;
}
uint16_t sessionTextLength() {
  return sessionEditor().textLength;
}

void markModified() {
  sessionEditor().flags |= editorFlag::modified;
}

bool runEnding() {
  return runState().ending;
}
void endRun(int result) {
  runState().ending = true;
  runState().result = int16_t(result);
}

}  // namespace quillo
