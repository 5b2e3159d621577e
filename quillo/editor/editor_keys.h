// The editor's keys: its own key-sequence tables, and recognising commands in
// the keys typed.
#pragma once
#include <cstdint>
#include <string_view>

namespace quillo {

// ---- The editor's own key-sequence tables. A table is a run of entries, each a
// length byte n and n key bytes (an extended key is 0 and its scan code),
// ended by a length byte 0; an entry of the single byte 255 never matches.
// Slot k of the primary (control keys) and of the secondary table (PC keys)
// selects command k.

constexpr int kCommandSlots = 63;

struct EditorKeyTables {
  const uint8_t* primary = nullptr;
  const uint8_t* secondary = nullptr;
};

// The tables EditorInit hands the editor.
const EditorKeyTables& editorKeyTables();

// The characters that separate words, besides the tab filler cell; and the
// narrower set of the tab command and auto-indent.
std::string_view WordDelimiters();
std::string_view IndentDelimiters();

// ---- Recognising commands in the keys typed: printable characters, and key
// sequences looked up in the exit-key, secondary and primary tables.

constexpr int kMaxKeySequence = 8;

enum class TableMatch { none, partial, full };

// Looks the `count` keys up in `table`; `index` gets the entry of a full
// match (or of the first partial one). From the second key on, when the
// entry's byte before is not 0, the typed key is upper-cased and a letter
// becomes its control code.
TableMatch MatchKeys(const uint8_t* table, const uint8_t* keys, int count, int& index);

struct KeyCommand {
  enum class Kind { character, exitKey, command, ignored } kind = Kind::ignored;
  int index = 0;          // exit-key entry or command slot
  uint8_t character = 0;  // for a character, and the first key of a sequence
  uint8_t keys[kMaxKeySequence] = {};
  int count = 0;
};

// Reads keys (pending keys first) until they make a character, an exit key
// or a command, or match nothing; partial sequences are echoed on the status
// line when no further key is waiting.
KeyCommand ReadKeyCommand();
// The same from a first key already read.
KeyCommand MatchKeyCommand(uint8_t first);

}  // namespace quillo
