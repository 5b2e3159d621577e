// Recognising commands in the keys typed: printable characters, and key
// sequences looked up in the exit-key, secondary and primary tables.
#pragma once
#include <cstdint>

namespace quillo {

constexpr int kMaxKeySequence = 8;

enum class TableMatch { none, partial, full };

// Looks the `count` keys up in `table`; `index` gets the entry of a full
// match (or of the first partial one). From the second key on, when the
// entry's byte before is not 0, the typed key is upper-cased and a letter
// becomes its control code.
TableMatch matchKeys(const uint8_t* table, const uint8_t* keys, int count, int& index);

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
KeyCommand readKeyCommand();
// The same from a first key already read.
KeyCommand matchKeyCommand(uint8_t first);

}  // namespace quillo
