// The editor's key tables, the matching of typed keys against them, and the
// keyboard with its pending keys.
#include "quillo/editor/editor_keys.h"

#include <cstring>
#include <string>

#include "quillo/editor/editor_session.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

// Control codes and scan codes the tables are written in.
constexpr uint8_t A = 1, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, K = 11, L = 12, M = 13,
                  N = 14, P = 16, Q = 17, R = 18, S = 19, T = 20, V = 22, W = 23, X = 24, Y = 25,
                  Z = 26, O = 15, B = 2, kDel = 127;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                  kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDelete = 0x53, kCtrlLeft = 0x73,
                  kCtrlRight = 0x74, kCtrlEnd = 0x75, kCtrlPgDn = 0x76, kCtrlHome = 0x77,
                  kCtrlPgUp = 0x84, kF7 = 0x41, kF8 = 0x42;
constexpr uint8_t kNone = 255;

// One entry per slot, 0-62, in order.
// clang-format off
constexpr uint8_t kPrimary[] = {
    1, M,                 // 0 new line
    1, S,                 // 1 character left
    1, D,                 // 2 character right
    1, A,                 // 3 word left
    1, F,                 // 4 word right
    1, E,                 // 5 line up
    1, X,                 // 6 line down
    1, W,                 // 7 scroll up
    1, Z,                 // 8 scroll down
    1, R,                 // 9 page up
    1, C,                 // 10 page down
    2, Q, S,              // 11 start of line
    2, Q, D,              // 12 end of line
    2, Q, E,              // 13 top of window
    2, Q, X,              // 14 bottom of window
    2, Q, R,              // 15 start of text
    2, Q, C,              // 16 end of text
    1, kNone, 1, kNone,   // 17, 18
    1, kNone, 1, kNone,   // 19, 20
    2, Q, B,              // 21 to block begin
    2, Q, K,              // 22 to block end
    2, Q, P,              // 23 previous position
    2, Q, '0', 2, Q, '1', // 24, 25 to marker 0, 1
    2, Q, '2', 2, Q, '3', // 26, 27 to marker 2, 3
    1, V,                 // 28 insert mode
    1, N,                 // 29 insert line break
    1, Y,                 // 30 delete line
    2, Q, Y,              // 31 delete to end of line
    1, T,                 // 32 delete word
    1, G,                 // 33 delete character
    1, kDel,              // 34 delete character left
    2, K, B,              // 35 mark block begin
    2, K, K,              // 36 mark block end
    2, K, T,              // 37 mark word
    2, K, H,              // 38 hide/show block
    2, K, '0', 2, K, '1', // 39, 40 set marker 0, 1
    2, K, '2', 2, K, '3', // 41, 42 set marker 2, 3
    2, K, C,              // 43 copy block
    2, K, V,              // 44 move block
    2, K, Y,              // 45 delete block
    2, K, R,              // 46 read block
    2, K, W,              // 47 write block
    1, kNone,             // 48
    2, K, P,              // 49 print
    2, K, D,              // 50 done
    1, I,                 // 51 tab
    2, Q, I,              // 52 auto-indent
    2, O, T,              // 53 tab mode
    1, kNone, 1, kNone,   // 54, 55
    1, kNone, 1, kNone,   // 56, 57
    2, Q, L,              // 58 restore line
    2, Q, F,              // 59 find
    2, Q, A,              // 60 find and replace
    1, L,                 // 61 repeat last
    1, P,                 // 62 literal character
    0};

constexpr uint8_t kSecondary[] = {
    1, M,                                              // 0 Enter
    2, 0, kLeft, 2, 0, kRight,                         // 1, 2
    2, 0, kCtrlLeft, 2, 0, kCtrlRight,                 // 3, 4
    2, 0, kUp, 2, 0, kDown,                            // 5, 6
    1, kNone, 1, kNone,                                // 7, 8
    2, 0, kPgUp, 2, 0, kPgDn,                          // 9, 10
    2, 0, kHome, 2, 0, kEnd,                           // 11, 12
    2, 0, kCtrlHome, 2, 0, kCtrlEnd,                   // 13, 14
    2, 0, kCtrlPgUp, 2, 0, kCtrlPgDn,                  // 15, 16
    1, kNone, 1, kNone, 1, kNone, 1, kNone,            // 17-20
    1, kNone, 1, kNone, 1, kNone,                      // 21-23
    1, kNone, 1, kNone, 1, kNone, 1, kNone,            // 24-27
    2, 0, kIns,                                        // 28 insert mode
    1, kNone, 1, kNone, 1, kNone, 1, kNone,            // 29-32
    2, 0, kDelete,                                     // 33 delete character
    1, H,                                              // 34 Backspace
    2, 0, kF7, 2, 0, kF8,                              // 35, 36
    1, kNone, 1, kNone, 1, kNone, 1, kNone, 1, kNone,  // 37-41
    1, kNone, 1, kNone, 1, kNone, 1, kNone, 1, kNone,  // 42-46
    1, kNone, 1, kNone, 1, kNone, 1, kNone, 1, kNone,  // 47-51
    1, kNone, 1, kNone, 1, kNone, 1, kNone, 1, kNone,  // 52-56
    1, kNone, 1, kNone, 1, kNone, 1, kNone, 1, kNone,  // 57-61
    1, kNone,                                          // 62
    0};
// clang-format on

constexpr int countEntries(const uint8_t* table) {
  int n = 0;
  while (*table) table += *table + 1, ++n;
  return n;
}
static_assert(countEntries(kPrimary) == kCommandSlots);
static_assert(countEntries(kSecondary) == kCommandSlots);

// The tab filler Cell (0) separates words too; it is no character of the text.
constexpr std::string_view kWordDelimiters = "<>,[].*+-/$:=(){}^#\\';\t ";
constexpr std::string_view kIndentDelimiters = "\t ";

}  // namespace

const EditorKeyTables& editorKeyTables() {
  static const EditorKeyTables tables{kPrimary, kSecondary};
  return tables;
}

std::string_view WordDelimiters() {
  return kWordDelimiters;
}
std::string_view IndentDelimiters() {
  return kIndentDelimiters;
}

namespace {

constexpr uint8_t kEmptySlot = 255;

uint8_t asControlCode(uint8_t key) {
  if (key >= 'a' && key <= 'z') key = uint8_t(key - 32);
  if (key >= 'A' && key <= 'Z') key = uint8_t(key - 64);
  return key;
}

TableMatch matchEntry(const uint8_t* entry, int length, const uint8_t* keys, int count) {
  if (length < count || (length == 1 && entry[0] == kEmptySlot)) return TableMatch::none;
  for (int i = 0; i < count; ++i) {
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
  StatusText(0, shown, SessionWorkspace().attributes.status);
  RunState().prefixEchoed = true;
}

}  // namespace

TableMatch MatchKeys(const uint8_t* table, const uint8_t* keys, int count, int& index) {
  if (!table) return TableMatch::none;
  int partial = -1;
  for (int entry = 0; *table; ++entry, table += *table + 1) {
    TableMatch m = matchEntry(table + 1, *table, keys, count);
    if (m == TableMatch::full) {
      index = entry;
      return m;
    }
    if (m == TableMatch::partial && partial < 0) partial = entry;
  }
  if (partial < 0) return TableMatch::none;
  index = partial;
  return TableMatch::partial;
}

KeyCommand ReadKeyCommand() {
  uint8_t first = NextKey();
  if (first >= 32 && first <= 126) {
    KeyCommand command;
    command.character = first;
    command.kind = KeyCommand::Kind::character;
    return command;
  }
  return MatchKeyCommand(first);
}

KeyCommand MatchKeyCommand(uint8_t first) {
  KeyCommand command;
  command.character = first;
  const EditorControl& e = SessionEditor();
  const EditorKeyTables* own = e.config ? e.config->keyTables : nullptr;
  const uint8_t* tables[] = {e.exitKeys, own ? own->secondary : nullptr,
                             own ? own->primary : nullptr};
  command.keys[0] = first;
  command.count = 1;
  while (true) {
    bool partial = false;
    for (int t = 0; t < 3 && !partial; ++t) {
      int index = 0;
      TableMatch m = MatchKeys(tables[t], command.keys, command.count, index);
      if (m == TableMatch::full) {
        command.kind = t == 0 ? KeyCommand::Kind::exitKey : KeyCommand::Kind::command;
        command.index = index;
        return command;
      }
      partial = m == TableMatch::partial;
    }
    if (!partial || command.count == kMaxKeySequence) break;
    if (!KeyWaiting()) echoSequence(command.keys, command.count);
    command.keys[command.count++] = NextKey();
  }
  command.kind = first >= 127 ? KeyCommand::Kind::character : KeyCommand::Kind::ignored;
  return command;
}

// ---- The editor's keyboard: pending keys first, then the three hooks (key
// available with the status callback, read key, write character).

namespace {

constexpr uint16_t kLockKeys = 0x70;  // Scroll, Num and Caps Lock
constexpr uint8_t kCtrlC = 3;
constexpr uint16_t kBiosData = 0x0040, kShiftFlags = 0x0017;

bool pendingKeyWaiting() {
  const char* pending = SessionEditor().pendingKeys;
  return pending && pending[0] != 0;
}

uint8_t takePendingKey() {
  char* pending = SessionEditor().pendingKeys;
  auto key = uint8_t(pending[0]);
  size_t n = strnlen(pending, kPendingKeysBuffer);
  std::memmove(pending, pending + 1, n);  // the terminator moves along
  return key;
}

// Hook 1: the status callback sees every poll.
bool keyboardKeyAvailable() {
  pc::Pc& pc = Machine();
  // The shift state is what int 16h function 2 returns, read from the BIOS
  // data area: a service call between two polls would keep every poll from
  // counting as idle in the headless PC, so its scripted keys never came.
  uint16_t shift = *pc.memory().at(kBiosData, kShiftFlags) & kLockKeys;
  EditorRunState& run = RunState();
  uint16_t changed = shift != run.lastShiftState ? 1 : 0;
  run.lastShiftState = shift;
  if (EditorStatusCallback callback = SessionEditor().statusCallback) callback(changed, shift);
  pc::Regs peek;
  peek.ax = 0x0100;
  pc.interrupt(0x16, peek);
  return !peek.zero();
}

// Hook 2.
uint8_t keyboardReadKey() {
  if (SessionEditor().statusCallback)
    while (!keyboardKeyAvailable()) {
    }
  pc::Regs r;
  r.ax = 0x0000;
  Machine().interrupt(0x16, r);
  if (r.al() != 0) return r.al();
  if (r.ah() == 0) return kCtrlC;  // Ctrl-Break
  EditorRunState& run = RunState();
  run.owedScan = r.ah();
  run.scanOwed = true;
  return 0;
}

}  // namespace

bool KeyWaiting() {
  if (RunState().scanOwed || pendingKeyWaiting()) return true;
  return keyboardKeyAvailable();
}

uint8_t KeyboardKey() {
  EditorRunState& run = RunState();
  if (run.scanOwed) {
    run.scanOwed = false;
    return run.owedScan;
  }
  return keyboardReadKey();
}

uint8_t NextKey() {
  if (!RunState().scanOwed && pendingKeyWaiting()) return takePendingKey();
  return KeyboardKey();
}

// Hook 3: BIOS teletype output at the cursor.
void WriteCharacter(uint8_t c) {
  pc::Regs r;
  r.ax = uint16_t(0x0E00 | c);
  r.bx = SessionWorkspace().attributes.text;
  Machine().interrupt(0x10, r);
}

void RingBell() {
  WriteCharacter(7);
}

void DelayMilliseconds(int m) {
  const EditorConfig* config = SessionEditor().config;
  uint32_t factor = config ? config->settings[3] : 5;
  volatile uint32_t passes = 0;
  for (uint32_t i = 0, n = uint32_t(m) * 8 * factor; i < n; ++i) passes = passes + 1;
  // The loop is calibrated for a slow PC; the PC's own clock keeps the
  // delay real on a fast host.
  Machine().delay(uint32_t(m));
}

}  // namespace quillo
