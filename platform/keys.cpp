/*
 * Translates named keys and characters into BIOS key words by table lookup. Named keys take their
 * scan code from one table and their character from a switch, while characters get their scan code
 * from strings laid out like the keyboard rows. Everything works on constant tables, so calls
 * share no changing state and may come in any order.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>

namespace pc {

namespace {

// Scan codes for the plain, Shift, Ctrl and Alt forms of each named key; 0
// where the combination does not exist. Character codes are in charOf below.
struct KeyCodes {
  std::string_view name;
  uint8_t plain, shift, ctrl, alt;
};

// Rows stand in the order of the Key enumerators, since a Key's value is the index here; a key
// added or moved in one must be in the other too.
constexpr std::array<KeyCodes, 26> kKeys{{
    {"Esc", 0x01, 0x01, 0x01, 0x01},  {"Enter", 0x1C, 0x1C, 0x1C, 0x1C},
    {"Tab", 0x0F, 0x0F, 0x94, 0xA5},  {"BS", 0x0E, 0x0E, 0x0E, 0x0E},
    {"Up", 0x48, 0x48, 0x8D, 0x98},   {"Down", 0x50, 0x50, 0x91, 0xA0},
    {"Left", 0x4B, 0x4B, 0x73, 0x9B}, {"Right", 0x4D, 0x4D, 0x74, 0x9D},
    {"Home", 0x47, 0x47, 0x77, 0x97}, {"End", 0x4F, 0x4F, 0x75, 0x9F},
    {"PgUp", 0x49, 0x49, 0x84, 0x99}, {"PgDn", 0x51, 0x51, 0x76, 0xA1},
    {"Ins", 0x52, 0x52, 0x92, 0xA2},  {"Del", 0x53, 0x53, 0x93, 0xA3},
    {"F1", 0x3B, 0x54, 0x5E, 0x68},   {"F2", 0x3C, 0x55, 0x5F, 0x69},
    {"F3", 0x3D, 0x56, 0x60, 0x6A},   {"F4", 0x3E, 0x57, 0x61, 0x6B},
    {"F5", 0x3F, 0x58, 0x62, 0x6C},   {"F6", 0x40, 0x59, 0x63, 0x6D},
    {"F7", 0x41, 0x5A, 0x64, 0x6E},   {"F8", 0x42, 0x5B, 0x65, 0x6F},
    {"F9", 0x43, 0x5C, 0x66, 0x70},   {"F10", 0x44, 0x5D, 0x67, 0x71},
    {"F11", 0x85, 0x87, 0x89, 0x8B},  {"F12", 0x86, 0x88, 0x8A, 0x8C},
}};

// The character byte of a named key in a modifier state.
uint8_t charOf(Key key, uint8_t m) {
  // Alt outranks the other modifiers, as it does for the scan code in keyWord.
  if (m & mod::alt) return 0;
  switch (key) {
    case Key::Esc:
      return 0x1B;
    case Key::Enter:
      return (m & mod::ctrl) ? 0x0A : 0x0D;
    case Key::Tab:
      return (m & (mod::shift | mod::ctrl)) ? 0 : 0x09;
    case Key::Backspace:
      return (m & mod::ctrl) ? 0x7F : 0x08;
    default:
      return 0;
  }
}

constexpr std::string_view kScanRow1 = "1234567890-=";  // scan 02h-0Dh
constexpr std::string_view kScanRow2 = "qwertyuiop[]";  // scan 10h-1Bh
constexpr std::string_view kScanRow3 = "asdfghjkl;'`";  // scan 1Eh-29h
constexpr std::string_view kScanRow4 = "\\zxcvbnm,./";  // scan 2Bh-35h
// Paired by position with kUnshifted: both must keep the same length and order.
constexpr std::string_view kShifted = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>?";
constexpr std::string_view kUnshifted = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./";

}  // namespace

uint8_t scanCodeOf(char ch) {
  auto pos = kShifted.find(ch);
  // Folding to the unshifted character first lets the rows list each key once: "?" becomes "/",
  // found at index 10 of the fourth row, so 2Bh + 10 = 35h.
  if (pos != std::string_view::npos) ch = kUnshifted[pos];
  if (ch == ' ') return 0x39;
  if (ch == '\r') return 0x1C;
  if (ch == '\t') return 0x0F;
  if (ch == 0x08) return 0x0E;
  if (ch == 0x1B) return 0x01;
  for (auto [row, base] :
       {std::pair{kScanRow1, 0x02}, {kScanRow2, 0x10}, {kScanRow3, 0x1E}, {kScanRow4, 0x2B}}) {
    auto p = row.find(ch);
    if (p != std::string_view::npos) return uint8_t(base + p);
  }
  // 0 means that no key here carries the character.
  return 0;
}

std::optional<uint16_t> keyWord(Key key, uint8_t m) {
  const KeyCodes& k = kKeys[size_t(key)];
  // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift.
  uint8_t scan = (m & mod::alt)     ? k.alt
                 : (m & mod::ctrl)  ? k.ctrl
                 : (m & mod::shift) ? k.shift
                                    : k.plain;
  if (!scan) return std::nullopt;
  return uint16_t(scan << 8 | charOf(key, m));
}

uint16_t charKeyWord(uint8_t ch) {
  // Ctrl-C (3) becomes "c" and gives 2E03h. 8, 9 and 13 are left to the last line, which gives
  // them the scan codes of Backspace, Tab and Enter.
  if (ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13)
    return uint16_t(scanCodeOf(char('a' + ch - 1)) << 8 | ch);
  if (ch >= 128) return ch;
  return uint16_t(scanCodeOf(char(ch)) << 8 | ch);
}

std::optional<uint16_t> altCharKeyWord(char ch) {
  ch = char(std::tolower(static_cast<unsigned char>(ch)));
  // The digits run on from 78h, so "9" gives 8000h; the character byte stays 0.
  if (ch >= '1' && ch <= '9') return uint16_t((0x78 + ch - '1') << 8);
  if (ch == '0') return uint16_t(0x81 << 8);
  if (ch == '-') return uint16_t(0x82 << 8);
  if (ch == '=') return uint16_t(0x83 << 8);
  if (ch >= 'a' && ch <= 'z') return uint16_t(scanCodeOf(ch) << 8);
  return std::nullopt;
}

std::optional<uint16_t> ctrlCharKeyWord(char ch) {
  ch = char(std::tolower(static_cast<unsigned char>(ch)));
  // Ctrl-H gives 2308h, with the scan code of the H key, where charKeyWord(8) gives Backspace's
  // 0E08h.
  if (ch >= 'a' && ch <= 'z') return uint16_t(scanCodeOf(ch) << 8 | (ch - 'a' + 1));
  switch (ch) {
    case '[':
      return 0x1A1B;
    case '\\':
      return 0x2B1C;
    case ']':
      return 0x1B1D;
    case '6':
      return 0x071E;
    case '-':
      return 0x0C1F;
    default:
      return std::nullopt;
  }
}

std::optional<Key> keyByName(std::string_view name) {
  // The match is exact, case included.
  for (size_t i = 0; i < kKeys.size(); ++i)
    if (kKeys[i].name == name) return Key(i);
  return std::nullopt;
}

std::string_view keyName(Key key) {
  return kKeys[size_t(key)].name;
}

}  // namespace pc
