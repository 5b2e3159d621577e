// Reading a file into the text as a block, and writing the block to a file.
#include "quillo/editor/editor_block_files.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_session.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/files/file_names.h"
#include "quillo/files/text_format.h"

namespace quillo {

namespace {
constexpr uint8_t kCtrlZ = 26;
}

ReadBlockOutcome ReadBlockFile(DosFiles& files, const TextChanges& text, std::string_view name,
                               uint16_t at, uint16_t freeRoom, uint16_t& inserted) {
  inserted = 0;
  DosResult opened = files.open(name);
  if (!opened.ok()) return ReadBlockOutcome::notFound;
  uint16_t handle = opened.value;
  // A gap of 0 bytes would be filled by any file: no room either.
  if (freeRoom <= kReadBlockReserve) {
    files.close(handle);
    return ReadBlockOutcome::outOfSpace;
  }
  uint16_t gap = freeRoom - kReadBlockReserve;
  if (!text.insertGap(at, gap)) {
    files.close(handle);
    return ReadBlockOutcome::outOfSpace;
  }
  DosResult got = files.read(handle, EditorFarAddress(text.bytes() + at), gap);
  files.close(handle);
  if (!got.ok() || got.value == gap) {
    text.removeBytes(at, gap);
    return got.ok() ? ReadBlockOutcome::outOfSpace : ReadBlockOutcome::readError;
  }
  const uint8_t* start = text.bytes() + at;
  const void* ctrlZ = std::memchr(start, kCtrlZ, got.value);
  uint16_t n = ctrlZ ? uint16_t(static_cast<const uint8_t*>(ctrlZ) - start) : got.value;
  // A file of LF lines or in UTF-8 goes in as the CR LF code page 437 text
  // the rest of the text is.
  const std::string_view read(reinterpret_cast<const char*>(start), n);
  if (const TextFormat format = DetectTextFormat(read); !format.IsDosText()) {
    const std::string decoded = DecodeHostText(read, format).text;
    if (decoded.size() >= gap) {
      text.removeBytes(at, gap);
      return ReadBlockOutcome::outOfSpace;
    }
    std::memcpy(text.bytes() + at, decoded.data(), decoded.size());
    n = uint16_t(decoded.size());
  }
  text.removeBytes(uint16_t(at + n), uint16_t(gap - n));
  inserted = n;
  return ReadBlockOutcome::inserted;
}

namespace {

// Writes the block and its Ctrl-Z to an open handle and closes it (and, for a
// file, writes it through to the disk first). A file that lacks only the
// Ctrl-Z is Complete.
WriteBlockOutcome writeAndClose(DosFiles& files, uint16_t handle, uint8_t* text, uint16_t begin,
                                uint16_t end, bool commit) {
  uint16_t n = end - begin;
  uint8_t behind = text[end];
  text[end] = kCtrlZ;
  DosResult wrote = files.write(handle, EditorFarAddress(text + begin), uint16_t(n + 1));
  text[end] = behind;
  bool committed = !commit || files.commit(handle).ok();
  DosResult closed = files.close(handle);
  if (!wrote.ok() || wrote.value < n || !committed || !closed.ok())
    return WriteBlockOutcome::diskFull;
  return WriteBlockOutcome::written;
}

// A new file next to `name` that nothing else uses.
std::optional<std::pair<std::string, uint16_t>> createScratch(DosFiles& files,
                                                              std::string_view name) {
  for (const std::string& candidate : ScratchNames(name)) {
    DosResult created = files.createNew(candidate);
    if (created.ok()) return std::pair(candidate, created.value);
  }
  return std::nullopt;
}

}  // namespace

// The block goes to a scratch file beside the target first, and takes the
// target's name in one step once it is Complete: an old file of that name is
// either still there, whole, or replaced, whatever happens on the way. A
// device gets the block directly.
WriteBlockOutcome WriteBlockFile(DosFiles& files, uint8_t* text, std::string_view name,
                                 uint16_t begin, uint16_t end) {
  if (NamesDevice(name)) {
    DosResult created = files.create(name);
    if (!created.ok()) return WriteBlockOutcome::cannotCreate;
    return writeAndClose(files, created.value, text, begin, end, false);
  }
  DosResult old = files.attributes(name);
  if (old.ok() && (old.value & (fileAttribute::readOnly | fileAttribute::directory)))
    return WriteBlockOutcome::cannotCreate;
  std::optional<std::pair<std::string, uint16_t>> scratch = createScratch(files, name);
  if (!scratch) return WriteBlockOutcome::cannotCreate;
  WriteBlockOutcome outcome = writeAndClose(files, scratch->second, text, begin, end, true);
  if (outcome != WriteBlockOutcome::written) {
    files.remove(scratch->first);
    return outcome;
  }
  if (!files.RenameReplacing(scratch->first, name).ok()) {
    files.remove(scratch->first);
    return WriteBlockOutcome::cannotCreate;
  }
  return WriteBlockOutcome::written;
}

// ---- Read block from file and write block to file in the running editor: the
// name prompt, the overwrite question and the messages.

namespace {

// Asks for the block file name; nothing when the answer is empty or the
// prompt was abandoned.
bool askBlockFileName(std::string_view label, std::string& name) {
  EditorWorkspace& ws = SessionWorkspace();
  if (PromptInput(label, ws.promptFileName) != PromptResult::accepted) return false;
  if (ws.promptFileName.empty()) return false;
  name = ExpandFileName(SessionEditor(), ws.promptFileName).str();
  return true;
}

}  // namespace

void CmdReadBlock() {
  uint16_t at = 0;
  if (!CursorTextPosition(at)) return;
  EditorControl& e = SessionEditor();
  for (;;) {
    std::string name;
    if (!askBlockFileName("Read block from file", name)) return;
    DosScratch scratch = EditorDosScratch(e);
    DosFiles files(scratch);
    uint16_t inserted = 0;
    switch (ReadBlockFile(files, SessionTextChanges(), name, at, FreeRoom(), inserted)) {
      case ReadBlockOutcome::notFound:
        ShowMessage("File " + name + " not found");
        continue;
      case ReadBlockOutcome::readError:
        MarkModified();
        ShowMessage("Error reading file " + name);
        return;
      case ReadBlockOutcome::outOfSpace:
        MarkModified();
        ShowMessage("ERROR: Out of space");
        return;
      case ReadBlockOutcome::inserted:
        MarkModified();
        e.blockBegin = at;
        e.blockEnd = uint16_t(at + inserted);
        e.options |= editorOption::blockVisible;
        DiscardLineBuffer();
        GotoOffset(at);
        RequestRedraw();
        return;
    }
  }
}

void CmdWriteBlock() {
  EditorControl& e = SessionEditor();
  if (!(e.options & editorOption::blockVisible) || e.blockBegin >= e.blockEnd) return;
  if (!WriteBackLine()) return;
  for (;;) {
    std::string name;
    if (!askBlockFileName("Write block to file", name)) return;
    DosScratch scratch = EditorDosScratch(e);
    DosFiles files(scratch);
    if (files.opens(name) && !AskYesNo("Overwrite old " + name)) continue;
    switch (WriteBlockFile(files, SessionText(), name, e.blockBegin, e.blockEnd)) {
      case WriteBlockOutcome::cannotCreate:
        ShowMessage("Unable to create " + name);
        continue;
      case WriteBlockOutcome::diskFull:
        ShowMessage("Disk full");
        return;
      case WriteBlockOutcome::written:
        return;
    }
  }
}

}  // namespace quillo
