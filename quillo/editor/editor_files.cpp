// Loading the text from a file and saving it, through DOS.
#include <array>
#include <string>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_file_names.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/ui/dos_files.h"

namespace quillo {

namespace {

constexpr uint8_t kCtrlZ = 26;
constexpr uint16_t kCtrlZWindow = 512;  // a Ctrl-Z this close to the end ends the text
constexpr uint8_t kReadAccess = 0;

// Extensions of the scratch names a save writes to before the file is put in
// place; the first one free is taken.
constexpr std::array<std::string_view, 10> kScratchExtensions = {"$$$", "$$1", "$$2", "$$3", "$$4",
                                                                 "$$5", "$$6", "$$7", "$$8", "$$9"};

void clearText(EditorControl& e) {
  e.textLength = 0;
  e.text[0] = 0;
  e.flags &= uint16_t(~editorFlag::modified);
}

uint16_t textEnd(const uint8_t* text, uint16_t length) {
  uint16_t from = length > kCtrlZWindow ? uint16_t(length - kCtrlZWindow) : 0;
  for (uint16_t i = from; i < length; ++i)
    if (text[i] == kCtrlZ) return i;
  return length;
}

// 0, or the save's result code for a failed write (2) or close (3). The
// handle is closed either way.
int writeAndClose(DosFiles& dos, uint16_t handle, pc::FarPtr bytes, uint16_t count) {
  DosResult written = dos.write(handle, bytes, count);
  if (!written.ok() || written.value < count) {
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
  for (std::string_view extension : kScratchExtensions) {
    std::string candidate = withExtension(name, extension);
    if (pc::equalIgnoringCase(candidate, name)) continue;
    DosResult created = dos.createNew(candidate);
    if (created.ok()) return ScratchFile{candidate, created.value};
  }
  return std::nullopt;
}

// Renames `name` to a free scratch name next to it; the name it got, or
// nothing when no rename worked.
std::optional<std::string> moveAside(DosFiles& dos, const std::string& name,
                                     const std::string& taken) {
  for (std::string_view extension : kScratchExtensions) {
    std::string candidate = withExtension(name, extension);
    if (pc::equalIgnoringCase(candidate, name) || pc::equalIgnoringCase(candidate, taken)) continue;
    if (dos.rename(name, candidate).ok()) return candidate;  // fails when the name is in use
  }
  return std::nullopt;
}

// A character device has no old version to keep: the text goes straight to it.
int saveToDevice(DosFiles& dos, const std::string& name, pc::FarPtr text, uint16_t count) {
  DosResult created = dos.create(name);
  if (!created.ok()) return 1;
  return writeAndClose(dos, created.value, text, count);
}

// The text goes to a scratch file first. Only once that is written and
// closed is the old file moved aside to a second scratch name and the new one
// renamed into its place (if that fails, the old file is moved back). Last,
// the old version becomes the backup or is deleted. Until the new file is in
// place nothing on the disk has changed, old backup included.
int saveReplacing(DosFiles& dos, const std::string& name, bool makeBackup, pc::FarPtr text,
                  uint16_t count) {
  if (name.empty()) return 1;
  DosResult old = dos.attributes(name);
  bool exists = old.ok();
  if (exists && (old.value & (fileAttribute::readOnly | fileAttribute::directory))) return 1;

  std::optional<ScratchFile> scratch = createScratch(dos, name);
  if (!scratch) return 1;
  if (int failed = writeAndClose(dos, scratch->handle, text, count)) {
    dos.remove(scratch->name);
    return failed;
  }
  std::optional<std::string> aside;
  if (exists) {
    aside = moveAside(dos, name, scratch->name);
    if (!aside) {
      dos.remove(scratch->name);
      return 1;
    }
  }
  if (!dos.rename(scratch->name, name).ok()) {
    if (aside) dos.rename(*aside, name);
    dos.remove(scratch->name);
    return 1;
  }
  if (!aside) return 0;
  std::string backup = withExtension(name, "BAK");
  if (makeBackup && !pc::equalIgnoringCase(backup, name)) {
    dos.remove(backup);
    if (dos.rename(*aside, backup).ok()) return 0;
  }
  // No backup wanted, or none can be made: the save stands without it.
  dos.remove(*aside);
  return 0;
}

}  // namespace

int EditorLoadFile(EditorControl& e, std::string_view name) {
  DosScratch scratch = editorDosScratch(e);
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
  DosResult got{};
  // A read of nothing is not made: from a device it would wait for input.
  if (size && *size > 0) got = dos.read(handle, editorFarAddress(e.text), uint16_t(*size));
  dos.close(handle);
  if (!size || !got.ok()) {
    clearText(e);
    return 1;
  }
  e.textLength = textEnd(e.text, got.value);
  e.text[e.textLength] = 0;
  e.flags &= uint16_t(~editorFlag::modified);
  return 0;
}

int EditorSaveFile(EditorControl& e, bool makeBackup) {
  DosScratch scratch = editorDosScratch(e);
  DosFiles dos(scratch);
  std::string name = EditorFileName(e).str();
  e.text[e.textLength] = kCtrlZ;
  pc::FarPtr text = editorFarAddress(e.text);
  auto count = uint16_t(e.textLength + 1);

  int result = namesDevice(name) ? saveToDevice(dos, name, text, count)
                                 : saveReplacing(dos, name, makeBackup, text, count);
  if (result == 0) e.flags = 0;
  return result;
}

}  // namespace quillo
