#include "quillo/editor/editor_keys.h"

namespace quillo {

namespace {
// The command slots and their bindings come with the editor's commands;
// until then both tables hold no entries, so no key selects a command.
constexpr uint8_t kPrimary[] = {0};
constexpr uint8_t kSecondary[] = {0};
}  // namespace

const EditorKeyTables& editorKeyTables() {
  static const EditorKeyTables tables{kPrimary, kSecondary};
  return tables;
}

}  // namespace quillo
