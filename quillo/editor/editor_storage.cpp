/*
 * Views the start of an editor's storage block as its EditorWorkspace, and turns host pointers
 * into PC memory into segment and offset, the form in which the DOS scratch area is handed out.
 */
#include "quillo/editor/editor_storage.h"

#include <cassert>
#include <cstdint>
#include <new>

#include "quillo/machine.h"

namespace quillo {

EditorWorkspace& editorWorkspace(EditorControl& e) {
  assert(e.storage && "EditorInit() must come first");
  return *std::launder(reinterpret_cast<EditorWorkspace*>(e.storage));
}

const EditorWorkspace& editorWorkspace(const EditorControl& e) {
  assert(e.storage && "EditorInit() must come first");
  return *std::launder(reinterpret_cast<const EditorWorkspace*>(e.storage));
}

pc::FarPtr editorFarAddress(const void* p) {
  auto base = reinterpret_cast<uintptr_t>(machine().memory().data());
  auto at = reinterpret_cast<uintptr_t>(p);
  assert(at >= base && at - base < pc::Memory::size && "not in PC memory");
  auto linear = uint32_t(at - base);
  // The byte at linear address 0x12345 becomes 1234:0005.
  return {uint16_t(linear >> 4), uint16_t(linear & 0x0F)};
}

DosScratch editorDosScratch(const EditorControl& e) {
  return DosScratch(editorFarAddress(editorWorkspace(e).dosScratch), kEditorDosScratchSize);
}

}  // namespace quillo
