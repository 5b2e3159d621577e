// Creating the editor record, and the small operations on it.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "quillo/editor/editor.h"
#include "quillo/editor/editor_display.h"
#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_storage.h"
#include "quillo/files/dos_files.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"

namespace quillo {

namespace {

// Builds an editor record over two blocks of PC memory and offers the small operations that work
// on a record already built. EditorInit allocates the blocks, fills local copies of the workspace
// and side buffers, writes them to their segments and assigns the record last. The workspace lies
// at the start of the storage block with the text right behind it, and the file name, pending keys
// and configuration lie in the side block. EditorReset and the workspace accessors depend on those
// pointers, so EditorInit has to succeed first.
constexpr EditorAttributes kBlackAndWhiteSet{0x0F, 0x07, 0x07, 0x70};

// Colour roles 1-4 (editor text, header, block, highlight): the editor's
// monochrome and colour sets. Before the colours are loaded (all roles 0)
// their colour defaults stand in.
EditorAttributes editorRoleSet() {
  auto role = [](Role r) {
    // Attribute 0 means not loaded. Roles count from 1 and the default table from 0, hence the
    // index less one.
    uint8_t attribute = Colour(r);
    return attribute ? attribute : kColourRoles[size_t(r) - 1].colour;
  };
  return {role(Role::editorText), role(Role::editorHeader), role(Role::editorBlock),
          role(Role::editorHighlight)};
}

constexpr uint16_t paragraphsFor(size_t bytes) {
  // Rounds up to whole 16-byte paragraphs: 16 bytes give 1, 17 give 2.
  return uint16_t((bytes + 15) / 16);
}

void copyZeroTerminated(char* buffer, size_t size, std::string_view text) {
  // Keeps one byte for the terminator, so longer text is cut. A size of 0 would wrap around here;
  // callers must pass at least 1.
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  std::memset(buffer + n, 0, size - n);
}

}  // namespace

EditorControl& theEditor() {
  static EditorControl editor;
  return editor;
}

int EditorInit(EditorControl& e, uint16_t bufferSize, uint8_t x1, uint8_t y1, uint8_t x2,
               uint8_t y2, uint8_t snow, uint16_t options, std::string_view defaultExtension,
               const uint8_t* exitKeys, EditorStatusCallback statusCallback) {
  if (bufferSize < kWorkingStorageSize + 2) return 1;  // not even one byte of text
  uint16_t storageParagraphs = paragraphsFor(bufferSize);
  if (LargestFreeBlock() < storageParagraphs) return 1;
  std::optional<uint16_t> storageSegment = AllocateBlock(storageParagraphs);
  if (!storageSegment) return 1;
  std::optional<uint16_t> sideSegment = AllocateBlock(paragraphsFor(sizeof(EditorSideBuffers)));
  // The first block must go back, or a failed call would keep it allocated.
  if (!sideSegment) {
    ReleaseBlock(*storageSegment);
    return 1;
  }

  // Both blocks are made up here and written into PC memory at their
  // segments; the record's pointers then lead to those copies.
  pc::Memory& memory = Machine().memory();
  const uint16_t sideAt = *sideSegment;
  auto sideField = [&](size_t offset) { return memory.at(sideAt, uint16_t(offset)); };

  EditorSideBuffers side{};
  EditorScreen& screen = side.screen;
  screen.snow = snow;
  screen.mono = screen.colour = editorRoleSet();
  screen.blackAndWhite = kBlackAndWhiteSet;
  copyZeroTerminated(side.defaultExtension, sizeof(side.defaultExtension), defaultExtension);
  // These pointers aim at the copy in PC memory, since the local structure ends with this
  // function.
  side.config.screen =
      reinterpret_cast<EditorScreen*>(sideField(offsetof(EditorSideBuffers, screen)));
  side.config.keyTables = &editorKeyTables();
  side.config.defaultExtension =
      reinterpret_cast<char*>(sideField(offsetof(EditorSideBuffers, defaultExtension)));

  EditorWorkspace workspace{};
  // Works on the local structures, so it has to come before the writes below.
  ChooseEditorVideo(screen, workspace);

  memory.write(sideAt, 0, &side, sizeof side);
  memory.write(*storageSegment, 0, &workspace, sizeof workspace);
  memory.setByte(*storageSegment, kWorkingStorageSize, 0);  // the empty text's terminator

  EditorControl r;
  // Callers count columns and rows from 1, the record from 0: 1 to 80 becomes 0 to 79.
  r.x1 = uint8_t(x1 - 1), r.y1 = uint8_t(y1 - 1), r.x2 = uint8_t(x2 - 1), r.y2 = uint8_t(y2 - 1);
  r.bufferSegment = *storageSegment;
  r.bufferSize = bufferSize;
  r.options = uint8_t(options);
  r.fileName = reinterpret_cast<char*>(sideField(offsetof(EditorSideBuffers, fileName)));
  r.pendingKeys = reinterpret_cast<char*>(sideField(offsetof(EditorSideBuffers, pendingKeys)));
  r.reservedList = sideField(offsetof(EditorSideBuffers, reservedList));
  r.statusCallback = statusCallback;
  r.text = memory.at(*storageSegment, kWorkingStorageSize);
  // One byte stays outside the capacity for the terminator; the smallest accepted buffer leaves
  // room for 1 character.
  r.capacity = uint16_t(bufferSize - 1 - kWorkingStorageSize);
  r.config = reinterpret_cast<EditorConfig*>(sideField(offsetof(EditorSideBuffers, config)));
  r.exitKeys = exitKeys;
  r.storage = memory.at(*storageSegment, 0);
  // Assigned only now, so every failure return leaves the caller's record as it was.
  e = r;
  return 0;
}

// Forgets positions, block and the modified flag, but leaves the text, its length and the cursor
// offset alone.
void EditorReset(EditorControl& e) {
  EditorWorkspace& ws = editorWorkspace(e);
  std::fill(std::begin(ws.markers), std::end(ws.markers), 0);
  ws.topLine = 0;
  ws.currentLine = 0;
  ws.history[0] = ws.history[1] = EditorPosition{};
  e.blockBegin = e.blockEnd = 0;
  e.flags &= uint16_t(~editorFlag::modified);
}

bool EditorModified(const EditorControl& e) {
  return (e.flags & editorFlag::modified) != 0;
}

pc::FileName EditorFileName(const EditorControl& e) {
  if (!e.fileName) return {};
  // The length is bounded by the buffer, so a name without a terminator can't be read past it.
  return pc::FileName(std::string_view(e.fileName, strnlen(e.fileName, kFileNameBuffer)));
}

void EditorSetFileName(EditorControl& e, std::string_view name) {
  copyZeroTerminated(e.fileName, kFileNameBuffer, name);
}

EditorWorkspace& editorWorkspace(EditorControl& e) {
  assert(e.storage && "EditorInit() must come first");
  return *std::launder(reinterpret_cast<EditorWorkspace*>(e.storage));
}

const EditorWorkspace& editorWorkspace(const EditorControl& e) {
  assert(e.storage && "EditorInit() must come first");
  return *std::launder(reinterpret_cast<const EditorWorkspace*>(e.storage));
}

pc::FarPtr EditorFarAddress(const void* p) {
  auto base = reinterpret_cast<uintptr_t>(Machine().memory().data());
  auto at = reinterpret_cast<uintptr_t>(p);
  assert(at >= base && at - base < pc::Memory::size && "not in PC memory");
  auto linear = uint32_t(at - base);
  // Gives the normalised form with an offset of 0 to 15: linear 0x12345 becomes 1234:0005.
  return {uint16_t(linear >> 4), uint16_t(linear & 0x0F)};
}

DosScratch EditorDosScratch(const EditorControl& e) {
  return DosScratch(EditorFarAddress(editorWorkspace(e).dosScratch), kEditorDosScratchSize);
}

}  // namespace quillo
