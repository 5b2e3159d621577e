/*
 * Sorts typed keys into printable characters, exit keys and commands. A first key from 32 to 126
 * is a character at once; any other starts a sequence that grows key by key while a table holds a
 * longer entry beginning with it. The exit-key table is tried first, then the secondary and the
 * primary one.
 */
#include "quillo/editor/key_matching.h"

#include <string>

#include "quillo/editor/editor_keys.h"
#include "quillo/editor/editor_session.h"
#include "quillo/editor/session_control.h"

namespace quillo {

namespace {

constexpr uint8_t kEmptySlot = 255;

uint8_t asControlCode(uint8_t key) {
  if (key >= 'a' && key <= 'z') key = uint8_t(key - 32);
  // 'k' (107) becomes 75 and then 11, so k, K and Ctrl-K compare alike.
  if (key >= 'A' && key <= 'Z') key = uint8_t(key - 64);
  return key;
}

TableMatch matchEntry(const uint8_t* entry, int length, const uint8_t* keys, int count) {
  if (length < count || (length == 1 && entry[0] == kEmptySlot)) return TableMatch::none;
  for (int i = 0; i < count; ++i) {
    // After a 0 the key is a scan code and stays as read: 75 would otherwise pass for K and turn
    // into 11.
    uint8_t typed = (i > 0 && entry[i - 1] != 0) ? asControlCode(keys[i]) : keys[i];
    if (typed != entry[i]) return TableMatch::none;
  }
  return length == count ? TableMatch::full : TableMatch::partial;
}

void echoSequence(const uint8_t* keys, int count) {
  std::string shown;
  for (int i = 0; i < count; ++i) {
    if (keys[i] < 32) {
      shown += '^';
      shown += char(keys[i] + 64);
    } else {
      shown += char(keys[i]);
    }
  }
  statusText(0, shown, sessionWorkspace().attributes.status);
  runState().prefixEchoed = true;
}

}  // namespace

TableMatch matchKeys(const uint8_t* table, const uint8_t* keys, int count, int& index) {
  if (!table) return TableMatch::none;
  int partial = -1;
  // An entry is a length byte followed by that many keys, and a length of 0 ends the table. Empty
  // slots are counted too, so the index stays the slot number.
  for (int entry = 0; *table; ++entry, table += *table + 1) {
    TableMatch m = matchEntry(table + 1, *table, keys, count);
    if (m == TableMatch::full) {
      index = entry;
      return m;
    }
    // The scan goes on after a partial match, since a later entry may match in full.
    if (m == TableMatch::partial && partial < 0) partial = entry;
  }
  if (partial < 0) return TableMatch::none;
  index = partial;
  return TableMatch::partial;
}

KeyCommand readKeyCommand() {
  uint8_t first = nextKey();
  if (first >= 32 && first <= 126) {
    KeyCommand command;
    command.character = first;
    command.kind = KeyCommand::Kind::character;
    return command;
  }
  return matchKeyCommand(first);
}

KeyCommand matchKeyCommand(uint8_t first) {
  KeyCommand command;
  command.character = first;
  const EditorControl& e = sessionEditor();
  const EditorKeyTables* own = e.config ? e.config->keyTables : nullptr;
  const uint8_t* tables[] = {e.exitKeys, own ? own->secondary : nullptr,
                             own ? own->primary : nullptr};
  command.keys[0] = first;
  command.count = 1;
  while (true) {
    bool partial = false;
    // A partial match ends the round, so an exit key beginning with these keys holds back a full
    // match in the later tables.
    for (int t = 0; t < 3 && !partial; ++t) {
      int index = 0;
      TableMatch m = matchKeys(tables[t], command.keys, command.count, index);
      if (m == TableMatch::full) {
        command.kind = t == 0 ? KeyCommand::Kind::exitKey : KeyCommand::Kind::command;
        command.index = index;
        return command;
      }
      partial = m == TableMatch::partial;
    }
    if (!partial || command.count == kMaxKeySequence) break;
    if (!keyWaiting()) echoSequence(command.keys, command.count);
    command.keys[command.count++] = nextKey();
  }
  // Without a match the keys read are used up, and only the first can still count as a character.
  command.kind = first >= 127 ? KeyCommand::Kind::character : KeyCommand::Kind::ignored;
  return command;
}

}  // namespace quillo
