#include "platform/key_encoder.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace pc {

namespace {

constexpr char kEsc = '\x1b';

// How a named key goes to the terminal. `plain` is the unmodified sequence;
// with a modifier the key becomes "ESC [ number ; modifier final" (xterm).
// Keys with an empty `number` (Esc, Enter, Tab, Backspace) are single bytes.
struct KeySequence {
  std::string_view plain;
  std::string_view number;
  char final;
};

// Indexed by pc::Key.
constexpr std::array<KeySequence, 26> kSequences{{
    {"\x1b", "", 0},          // Esc
    {"\r", "", 0},            // Enter
    {"\t", "", 0},            // Tab
    {"\x7f", "", 0},          // Backspace
    {"\x1b[A", "1", 'A'},     // Up
    {"\x1b[B", "1", 'B'},     // Down
    {"\x1b[D", "1", 'D'},     // Left
    {"\x1b[C", "1", 'C'},     // Right
    {"\x1b[H", "1", 'H'},     // Home
    {"\x1b[F", "1", 'F'},     // End
    {"\x1b[5~", "5", '~'},    // PgUp
    {"\x1b[6~", "6", '~'},    // PgDn
    {"\x1b[L", "2", '~'},     // Ins
    {"\x1b[3~", "3", '~'},    // Del
    {"\x1bOP", "1", 'P'},     // F1
    {"\x1bOQ", "1", 'Q'},     // F2
    {"\x1bOR", "1", 'R'},     // F3
    {"\x1bOS", "1", 'S'},     // F4
    {"\x1b[15~", "15", '~'},  // F5
    {"\x1b[17~", "17", '~'},  // F6
    {"\x1b[18~", "18", '~'},  // F7
    {"\x1b[19~", "19", '~'},  // F8
    {"\x1b[20~", "20", '~'},  // F9
    {"\x1b[21~", "21", '~'},  // F10
    {"\x1b[23~", "23", '~'},  // F11
    {"\x1b[24~", "24", '~'},  // F12
}};

struct NamedKey {
  bool present = false;
  Key key = Key::Esc;
  uint8_t modifiers = mod::none;
};

// Extended key words (character byte 0) by scan code. A key word that several
// combinations share (Shift with an arrow gives the plain arrow's word) is
// taken as the first of plain, Shift, Ctrl, Alt.
const std::array<NamedKey, 256>& namedKeysByScan() {
  static const auto table = [] {
    std::array<NamedKey, 256> t{};
    for (size_t k = 0; k < kSequences.size(); ++k)
      for (uint8_t m : {mod::none, mod::shift, mod::ctrl, mod::alt}) {
        auto word = keyWord(Key(k), m);
        if (!word || (*word & 0xFF) != 0) continue;
        NamedKey& slot = t[*word >> 8];
        if (!slot.present) slot = {true, Key(k), m};
      }
    return t;
  }();
  return table;
}

// Alt with a character key: the character (unshifted) by scan code, or 0.
const std::array<char, 256>& altCharsByScan() {
  static const auto table = [] {
    std::array<char, 256> t{};
    for (char c : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789-=")) {
      if (auto word = altCharKeyWord(c)) t[*word >> 8] = c;
    }
    // Punctuation with Alt, as an enhanced keyboard reports it.
    for (char c : std::string_view("[];'`\\,./"))
      if (uint8_t scan = scanCodeOf(c)) t[scan] = c;
    return t;
  }();
  return table;
}

std::string namedKeySequence(Key key, uint8_t modifiers) {
  const KeySequence& seq = kSequences[size_t(key)];
  if (modifiers == mod::none) return std::string(seq.plain);
  if (seq.number.empty()) {
    if (modifiers == mod::alt) return std::string{kEsc} + std::string(seq.plain);
    if (key == Key::Tab && modifiers == mod::shift) return "\x1b[Z";
    return {};
  }
  // xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
  int parameter = 1 + ((modifiers & mod::shift) ? 1 : 0) + ((modifiers & mod::alt) ? 2 : 0) +
                  ((modifiers & mod::ctrl) ? 4 : 0);
  std::string out = "\x1b[";
  out += seq.number;
  out += ';';
  out += std::to_string(parameter);
  out += seq.final;
  return out;
}

constexpr uint8_t kBackspaceScan = 0x0E;
constexpr uint8_t kCtrlAtScan = 0x03;   // Ctrl-2 gives 0300h, the NUL character
constexpr uint8_t kGrayKeyMark = 0xE0;  // character byte of the enhanced keyboard's gray keys

}  // namespace

std::string encodeKey(uint16_t keyWord) {
  uint8_t scan = uint8_t(keyWord >> 8);
  uint8_t ch = uint8_t(keyWord);
  if (ch == kGrayKeyMark && scan != 0) ch = 0;

  if (ch != 0) {
    if (scan == kBackspaceScan && ch == 0x08) return "\x7f";
    if (scan == kBackspaceScan && ch == 0x7F) return "\x08";  // Ctrl-Backspace
    if (ch < 0x80) return std::string(1, char(ch));
    std::string out;
    cp437::appendUtf8(out, cp437::toUnicode(ch));
    return out;
  }
  if (scan == kCtrlAtScan) return std::string(1, '\0');
  if (const NamedKey& named = namedKeysByScan()[scan]; named.present)
    return namedKeySequence(named.key, named.modifiers);
  if (char c = altCharsByScan()[scan]) return std::string{kEsc, c};
  return {};
}

}  // namespace pc
