// Loading the text from a file and saving it, through DOS.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/files/dos_files.h"
#include "quillo/files/file_names.h"
#include "quillo/files/text_format.h"

namespace quillo {

namespace {

constexpr uint8_t kCtrlZ = 26;
constexpr uint16_t kCtrlZWindow = 512;  // a Ctrl-Z this close to the end ends the text
constexpr uint8_t kReadAccess = 0;

// What a load learnt of the file beyond its DOS text: host strings, kept
// here because the record lies in PC memory; `load` is the workspace's
// fileLoad of the load they belong to.
struct LoadedFile {
  uint32_t load = 0;
  std::vector<KeptLine> kept;
  std::vector<UnmappedCharacter> unmapped;
};
LoadedFile loadedFile;
uint32_t loadCount = 0;

void setFileFormat(EditorControl& e, const TextFormat& format, DecodedText* decoded) {
  EditorWorkspace& ws = editorWorkspace(e);
  ws.fileFormat = format;
  ws.fileLoad = decoded ? ++loadCount : 0;
  loadedFile = {};
  if (!decoded) return;
  loadedFile.load = ws.fileLoad;
  loadedFile.kept = std::move(decoded->kept);
  loadedFile.unmapped = std::move(decoded->unmapped);
}

void clearText(EditorControl& e) {
  e.textLength = 0;
  e.text[0] = 0;
  e.flags &= uint16_t(~editorFlag::modified);
  setFileFormat(e, TextFormat{}, nullptr);
}

size_t textEnd(std::string_view bytes) {
  size_t from = bytes.size() > kCtrlZWindow ? bytes.size() - kCtrlZWindow : 0;
  size_t at = bytes.find(char(kCtrlZ), from);
  return at == std::string_view::npos ? bytes.size() : at;
}

// What the file gets: DOS text and a Ctrl-Z; a file that had another form
// gets the text in that form, with a Ctrl-Z only behind CR LF lines.
std::string fileBytes(const EditorControl& e) {
  std::string_view text(reinterpret_cast<const char*>(e.text), e.textLength);
  const EditorWorkspace& ws = editorWorkspace(e);
  std::span<const KeptLine> kept;
  if (ws.fileLoad != 0 && ws.fileLoad == loadedFile.load) kept = loadedFile.kept;
  std::string bytes = EncodeHostText(text, ws.fileFormat, kept);
  if (ws.fileFormat.lineEnds == LineEnds::crLf) bytes.push_back(char(kCtrlZ));
  return bytes;
}

// 0, or the save's result code for a failed write (2) or close (3). The
// bytes are written through to the disk before the close; the handle is
// closed either way.
int writeAndClose(DosFiles& dos, uint16_t handle, std::span<const uint8_t> bytes, bool commit) {
  DosResult written = dos.write(handle, bytes);
  if (!written.ok() || written.value < bytes.size() || (commit && !dos.commit(handle).ok())) {
    dos.close(handle);
    return 2;
  }
  return dos.close(handle).ok() ? 0 : 3;
}

struct ScratchFile {
  std::string name;
  uint16_t handle = 0;
};

// A new file next to `name` that nothing else uses.
std::optional<ScratchFile> createScratch(DosFiles& dos, const std::string& name) {
  for (const std::string& candidate : ScratchNames(name)) {
    DosResult created = dos.createNew(candidate);
    if (created.ok()) return ScratchFile{candidate, created.value};
  }
  return std::nullopt;
}

// Runs that ended in the middle of a save leave their scratch files, which
// the next save that completes takes away. Once they hold the names a save
// needs (two: the new text and the old version), no save could complete, so
// they go before this one instead.
void makeRoomForScratch(DosFiles& dos, const std::string& name) {
  int free = 0;
  for (const std::string& candidate : ScratchNames(name))
    if (!dos.attributes(candidate).ok() && ++free == 2) return;
  for (const std::string& leftover : ScratchNames(name)) dos.remove(leftover);
}

// The old version under a second, free scratch name, so that it can become
// the backup without ever leaving its own name; the name it got, or nothing.
std::optional<std::string> secondName(DosFiles& dos, const std::string& name,
                                      const std::string& taken) {
  for (const std::string& candidate : ScratchNames(name)) {
    if (pc::equalIgnoringCase(candidate, taken)) continue;
    if (dos.addName(name, candidate).ok()) return candidate;  // fails when the name is in use
  }
  return std::nullopt;
}

// A character device has no old version to keep: the text goes straight to it.
int saveToDevice(DosFiles& dos, const std::string& name, std::span<const uint8_t> bytes) {
  DosResult created = dos.create(name);
  if (!created.ok()) return 1;
  return writeAndClose(dos, created.value, bytes, false);
}

// The text goes to a scratch file first, written through to the disk and
// closed; the old version gets a second name. Then the scratch file takes the
// name's place in one step, and the second name becomes the backup. The name
// holds a Complete file at every instant, so a run that ends at any moment
// loses nothing, and the scratch files it leaves go at the next save that
// puts its text in place. A failure before the text is in place leaves the
// disk as it was.
int saveReplacing(DosFiles& dos, const std::string& name, bool makeBackup,
                  std::span<const uint8_t> bytes) {
  if (name.empty()) return 1;
  DosResult old = dos.attributes(name);
  bool exists = old.ok();
  if (exists && (old.value & (fileAttribute::readOnly | fileAttribute::directory))) return 1;

  makeRoomForScratch(dos, name);
  std::optional<ScratchFile> scratch = createScratch(dos, name);
  if (!scratch) return 1;
  if (int failed = writeAndClose(dos, scratch->handle, bytes, true)) {
    dos.remove(scratch->name);
    return failed;
  }
  std::string backup = WithExtension(name, "BAK");
  std::optional<std::string> previous;
  if (exists && makeBackup && !pc::equalIgnoringCase(backup, name)) {
    previous = secondName(dos, name, scratch->name);
    if (!previous) {
      dos.remove(scratch->name);
      return 1;
    }
  }
  if (!dos.RenameReplacing(scratch->name, name).ok()) {
    if (previous) dos.remove(*previous);
    dos.remove(scratch->name);
    return 1;
  }
  // The text is saved. The old backup goes first, so that the new one is the
  // old version as it was, with its permissions, not those of the old backup;
  // the old version itself exists under its second name all the while.
  // Without a backup the old version just goes.
  if (previous) {
    dos.remove(backup);
    if (!dos.RenameReplacing(*previous, backup).ok()) dos.remove(*previous);
  }
  for (const std::string& leftover : ScratchNames(name)) dos.remove(leftover);
  return 0;
}

}  // namespace

int EditorLoadFile(EditorControl& e, std::string_view name) {
  DosScratch scratch = EditorDosScratch(e);
  DosFiles dos(scratch);
  EditorSetFileName(e, ExpandFileName(e, name));
  std::string stored = EditorFileName(e).str();

  DosResult opened = dos.open(stored, kReadAccess);
  if (!opened.ok()) {
    clearText(e);
    return 1;
  }
  uint16_t handle = opened.value;
  std::optional<uint32_t> size = dos.size(handle);
  if (size && *size > e.capacity) {
    dos.close(handle);
    return 2;
  }
  // The file is read aside first: its DOS text may not fit where its bytes did.
  std::string bytes(size.value_or(0), '\0');
  DosResult got{};
  // A read of nothing is not made: from a device it would wait for input.
  if (size && *size > 0)
    got = dos.read(handle, std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  dos.close(handle);
  if (!size || !got.ok()) {
    clearText(e);
    return 1;
  }
  bytes.resize(got.value);
  bytes.resize(textEnd(bytes));
  const TextFormat format = DetectTextFormat(bytes);
  DecodedText decoded = DecodeHostText(bytes, format);
  if (decoded.text.size() > e.capacity) return 2;
  std::memcpy(e.text, decoded.text.data(), decoded.text.size());
  e.textLength = uint16_t(decoded.text.size());
  e.text[e.textLength] = 0;
  e.flags &= uint16_t(~editorFlag::modified);
  setFileFormat(e, format, &decoded);
  return 0;
}

int EditorSaveFile(EditorControl& e, bool makeBackup) {
  DosScratch scratch = EditorDosScratch(e);
  DosFiles dos(scratch);
  std::string name = EditorFileName(e).str();
  e.text[e.textLength] = kCtrlZ;
  const std::string bytes = fileBytes(e);
  const std::span out(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

  int result =
      NamesDevice(name) ? saveToDevice(dos, name, out) : saveReplacing(dos, name, makeBackup, out);
  if (result == 0) e.flags = 0;
  return result;
}

const std::vector<UnmappedCharacter>& EditorUnmappedCharacters(const EditorControl& e) {
  static const std::vector<UnmappedCharacter> none;
  const uint32_t load = editorWorkspace(e).fileLoad;
  return load != 0 && load == loadedFile.load ? loadedFile.unmapped : none;
}

pc::FileName ExpandFileName(const EditorControl& e, std::string_view name) {
  DosScratch scratch = EditorDosScratch(e);
  DosFiles dos(scratch);
  return expandFileName(name, e.config->defaultExtension, currentDrive(),
                        [&](uint8_t drive) { return dos.currentDirectory(drive); });
}

}  // namespace quillo
