// The editor's own key-sequence tables. A table is a run of entries, each a
// length byte n and n key bytes (an extended key is 0 and its scan code),
// ended by a length byte 0; an entry of the single byte 255 never matches.
// Slot k of the primary (control keys) and of the secondary table (PC keys)
// selects command k.
#pragma once
#include <cstdint>
#include <string_view>

namespace quillo {

constexpr int kCommandSlots = 63;

struct EditorKeyTables {
  const uint8_t* primary = nullptr;
  const uint8_t* secondary = nullptr;
};

// The tables EditorInit hands the editor.
const EditorKeyTables& editorKeyTables();

// The characters that separate words, besides the tab filler cell; and the
// narrower set of the tab command and auto-indent.
std::string_view wordDelimiters();
std::string_view indentDelimiters();

}  // namespace quillo
