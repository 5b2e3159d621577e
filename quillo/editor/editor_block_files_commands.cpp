// Read block from file and write block to file in the running editor: the
// name prompt, the overwrite question and the messages.
#include <string>

#include "quillo/editor/block_commands.h"
#include "quillo/editor/editor_block_files.h"
#include "quillo/editor/editor_session.h"

namespace quillo {
namespace {

// Asks for the block file name; nothing when the answer is empty or the
// prompt was abandoned.
bool askBlockFileName(std::string_view label, std::string& name) {
  EditorWorkspace& ws = sessionWorkspace();
  // The answer stays in the workspace as typed, and read and write share this field; the expanded
  // name goes to the caller alone.
  if (promptInput(label, ws.promptFileName) != PromptResult::accepted) return false;
  if (ws.promptFileName.empty()) return false;
  name = ExpandFileName(sessionEditor(), ws.promptFileName).str();
  return true;
}

}  // namespace

void CmdReadBlock() {
  uint16_t at = 0;
  if (!cursorTextPosition(at)) return;
  EditorControl& e = sessionEditor();
  // A missing file shows the message and asks for a name again; the other outcomes, like an
  // abandoned prompt, end the command.
  for (;;) {
    std::string name;
    if (!askBlockFileName("Read block from file", name)) return;
    DosScratch scratch = editorDosScratch(e);
    DosFiles files(scratch);
    uint16_t inserted = 0;
    switch (ReadBlockFile(files, sessionTextChanges(), name, at, freeRoom(), inserted)) {
      case ReadBlockOutcome::notFound:
        showMessage("File " + name + " not found");
        continue;
      case ReadBlockOutcome::readError:
        markModified();
        showMessage("Error reading file " + name);
        return;
      case ReadBlockOutcome::outOfSpace:
        markModified();
        showMessage("ERROR: Out of space");
        return;
      case ReadBlockOutcome::inserted:
        markModified();
        // What was read becomes the marked block: 40 bytes inserted at 100 give the block 100 to
        // 140, its end exclusive.
        e.blockBegin = at;
        e.blockEnd = uint16_t(at + inserted);
        e.options |= editorOption::blockVisible;
        // The line buffer was filled before the insertion, so it is dropped before the cursor
        // moves and the line is taken anew from the text.
        discardLineBuffer();
        gotoOffset(at);
        requestRedraw();
        return;
    }
  }
}

void CmdWriteBlock() {
  EditorControl& e = sessionEditor();
  if (!(e.options & editorOption::blockVisible) || e.blockBegin >= e.blockEnd) return;
  // Edits still in the line buffer must reach the text first, as the file is written straight from
  // the text bytes.
  if (!writeBackLine()) return;
  for (;;) {
    std::string name;
    if (!askBlockFileName("Write block to file", name)) return;
    DosScratch scratch = editorDosScratch(e);
    DosFiles files(scratch);
    // A refusal goes back to the name prompt and does not end the command, so another name can be
    // given.
    if (files.opens(name) && !askYesNo("Overwrite old " + name)) continue;
    switch (WriteBlockFile(files, sessionText(), name, e.blockBegin, e.blockEnd)) {
      // A name that cannot be created is asked for again, whereas a full disk ends the command.
      case WriteBlockOutcome::cannotCreate:
        showMessage("Unable to create " + name);
        continue;
      case WriteBlockOutcome::diskFull:
        showMessage("Disk full");
        return;
      case WriteBlockOutcome::written:
        return;
    }
  }
}

}  // namespace quillo
