#include "frontends/key_decoder.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace pc {

namespace {

constexpr unsigned char kEsc = 0x1B;
// Longer than any key sequence; a held sequence past this is being flooded.
constexpr size_t kMaxHeld = 64;
constexpr int kMaxParameter = 9999;
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// One decoding step: a key, bytes dropped, or a wait for more input.
struct Step {
  bool needMore = false;
  size_t length = 0;
  std::optional<uint16_t> key;  // none: the bytes are dropped
  bool unmappable = false;      // a character that has no PC form
};

Step needMore() {
  return {true, 0, std::nullopt};
}
Step drop(size_t length) {
  return {false, length, std::nullopt};
}
Step keyStep(size_t length, std::optional<uint16_t> key) {
  return {false, length, key};
}

std::optional<uint16_t> lone(Key key, uint8_t modifiers = mod::none) {
  return keyWord(key, modifiers);
}

// Keys of "ESC [ n ~" (xterm, tmux, screen, Linux console) and of rxvt's
// "ESC [ n $" (Shift), "ESC [ n ^" (Ctrl) and "ESC [ n @" (Ctrl-Shift). rxvt
// and the Linux console give Shift-F1 and Shift-F2 the codes of F11 and F12,
// and Shift-F3 to Shift-F10 the codes 25-34.
struct NumberedKey {
  int number;
  Key key;
  uint8_t modifiers;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, Key::Home, mod::none},  {2, Key::Ins, mod::none},  {3, Key::Del, mod::none},
    {4, Key::End, mod::none},   {5, Key::PgUp, mod::none}, {6, Key::PgDn, mod::none},
    {7, Key::Home, mod::none},  {8, Key::End, mod::none},  {11, Key::F1, mod::none},
    {12, Key::F2, mod::none},   {13, Key::F3, mod::none},  {14, Key::F4, mod::none},
    {15, Key::F5, mod::none},   {17, Key::F6, mod::none},  {18, Key::F7, mod::none},
    {19, Key::F8, mod::none},   {20, Key::F9, mod::none},  {21, Key::F10, mod::none},
    {23, Key::F11, mod::none},  {24, Key::F12, mod::none}, {25, Key::F3, mod::shift},
    {26, Key::F4, mod::shift},  {28, Key::F5, mod::shift}, {29, Key::F6, mod::shift},
    {31, Key::F7, mod::shift},  {32, Key::F8, mod::shift}, {33, Key::F9, mod::shift},
    {34, Key::F10, mod::shift},
};

// Keys named by the final byte of "ESC [ ... X" or "ESC O ... X".
struct FinalKey {
  char final;
  Key key;
  uint8_t modifiers;
};
constexpr FinalKey kCsiFinals[] = {
    {'A', Key::Up, mod::none},    {'B', Key::Down, mod::none},   {'C', Key::Right, mod::none},
    {'D', Key::Left, mod::none},  {'H', Key::Home, mod::none},   {'F', Key::End, mod::none},
    {'P', Key::F1, mod::none},    {'Q', Key::F2, mod::none},     {'R', Key::F3, mod::none},
    {'S', Key::F4, mod::none},    {'Z', Key::Tab, mod::shift},   {'a', Key::Up, mod::shift},
    {'b', Key::Down, mod::shift}, {'c', Key::Right, mod::shift}, {'d', Key::Left, mod::shift},
    {'L', Key::Ins, mod::none},  // the PC's console (pc-console.ti) and ANSI consoles
};
constexpr FinalKey kSs3Finals[] = {
    {'A', Key::Up, mod::none},   {'B', Key::Down, mod::none},  {'C', Key::Right, mod::none},
    {'D', Key::Left, mod::none}, {'H', Key::Home, mod::none},  {'F', Key::End, mod::none},
    {'P', Key::F1, mod::none},   {'Q', Key::F2, mod::none},    {'R', Key::F3, mod::none},
    {'S', Key::F4, mod::none},   {'M', Key::Enter, mod::none}, {'a', Key::Up, mod::ctrl},
    {'b', Key::Down, mod::ctrl}, {'c', Key::Right, mod::ctrl}, {'d', Key::Left, mod::ctrl},
};
// The keypad in application mode: "ESC O j" is "*", ..., "ESC O y" is "9".
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "*+,-./0123456789=";

// The parameters of a sequence: numbers separated by ";", -1 where one is
// left out. Anything else (private markers, ":" forms) is not a key.
std::optional<std::vector<int>> parameters(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > kMaxParameter) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  numbers.push_back(value);
  return numbers;
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8 (Meta as Alt).
uint8_t modifiersOf(int parameter) {
  if (parameter < 2) return mod::none;
  int bits = parameter - 1;
  uint8_t m = mod::none;
  if (bits & 1) m |= mod::shift;
  if (bits & (2 | 8)) m |= mod::alt;
  if (bits & 4) m |= mod::ctrl;
  return m;
}

std::optional<uint16_t> csiKey(std::string_view text, char final, uint8_t extra) {
  auto numbers = parameters(text);
  if (!numbers || numbers->size() > 2) return std::nullopt;
  auto at = [&](size_t i) { return i < numbers->size() ? (*numbers)[i] : -1; };
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    for (const NumberedKey& k : kNumberedKeys) {
      if (k.number != at(0)) continue;
      uint8_t m = k.modifiers | extra;
      if (final == '~') m |= modifiersOf(at(1));
      if (final == '$' || final == '@') m |= mod::shift;
      if (final == '^' || final == '@') m |= mod::ctrl;
      return keyWord(k.key, m);
    }
    return std::nullopt;
  }
  for (const FinalKey& k : kCsiFinals) {
    if (k.final != final) continue;
    // "ESC [ 1 ; 5 A"; some older terminals leave out the 1: "ESC [ 5 A".
    int modifierParameter = numbers->size() == 2 ? at(1) : at(0);
    return keyWord(k.key, k.modifiers | extra | modifiersOf(modifierParameter));
  }
  return std::nullopt;
}

std::optional<uint16_t> ss3Key(std::string_view text, char final, uint8_t extra) {
  auto numbers = parameters(text);
  if (!numbers || numbers->size() > 2) return std::nullopt;
  uint8_t m = extra | (numbers->empty() ? mod::none : modifiersOf(numbers->back()));
  for (const FinalKey& k : kSs3Finals)
    if (k.final == final) return keyWord(k.key, k.modifiers | m);
  if (auto pos = kKeypadFinals.find(final); pos != std::string_view::npos)
    return charKeyWord(uint8_t(kKeypadChars[pos]));
  return std::nullopt;
}

bool isParameterByte(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinalByte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
bool allDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// `in` starts with "ESC [".
Step parseCsi(std::string_view in, bool atEnd, uint8_t extra) {
  if (in.size() < 3) return atEnd ? drop(in.size()) : needMore();
  if (in[2] == '[') {  // the Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E"
    if (in.size() < 4) return atEnd ? drop(in.size()) : needMore();
    char f = in[3];
    if (f >= 'A' && f <= 'E') return keyStep(4, lone(Key(int(Key::F1) + (f - 'A')), extra));
    return drop(isFinalByte(static_cast<unsigned char>(f)) ? 4 : 3);
  }
  if (in[2] == 'M') {  // an X10 mouse report: three raw bytes follow
    if (in.size() < 6) return atEnd ? drop(in.size()) : needMore();
    return drop(6);
  }
  for (size_t i = 2; i < in.size(); ++i) {
    auto c = static_cast<unsigned char>(in[i]);
    std::string_view text = in.substr(2, i - 2);
    // rxvt ends Shift forms with "$", which is an intermediate byte elsewhere.
    if (c == '$' && allDigits(text)) return keyStep(i + 1, csiKey(text, '$', extra));
    if (isParameterByte(c) || isIntermediateByte(c)) continue;
    if (isFinalByte(c)) return keyStep(i + 1, csiKey(text, char(c), extra));
    return drop(i);  // broken off by a byte that cannot belong to it
  }
  return atEnd ? drop(in.size()) : needMore();
}

std::optional<uint16_t> altO() {
  return altCharKeyWord('o');
}

// `in` starts with "ESC O".
Step parseSs3(std::string_view in, bool atEnd, uint8_t extra) {
  if (in.size() < 3) return atEnd ? keyStep(2, altO()) : needMore();
  for (size_t i = 2; i < in.size(); ++i) {
    auto c = static_cast<unsigned char>(in[i]);
    if (c >= '0' && c <= '9') continue;
    if (isFinalByte(c)) return keyStep(i + 1, ss3Key(in.substr(2, i - 2), char(c), extra));
    // Nothing that a key sends: it was Alt-O followed by another key.
    if (i == 2) return keyStep(2, altO());
    if (isParameterByte(c) || isIntermediateByte(c)) continue;
    return drop(i);
  }
  return atEnd ? drop(in.size()) : needMore();
}

// `in` starts with "ESC ESC": rxvt and screen send Alt with a cursor or
// function key as Esc in front of the key's sequence.
Step parseAltSequence(std::string_view in, bool atEnd) {
  std::string_view rest = in.substr(1);
  if (rest.size() < 2) return atEnd ? keyStep(1, lone(Key::Esc)) : needMore();
  if (rest[1] != '[' && rest[1] != 'O') return keyStep(1, lone(Key::Esc));
  Step inner = rest[1] == '[' ? parseCsi(rest, false, mod::alt) : parseSs3(rest, false, mod::alt);
  if (inner.needMore) return atEnd ? keyStep(1, lone(Key::Esc)) : needMore();
  return keyStep(1 + inner.length, inner.key);
}

// `in` starts with ESC.
Step parseEscape(std::string_view in, bool atEnd) {
  if (in.size() < 2) return atEnd ? keyStep(1, lone(Key::Esc)) : needMore();
  auto c = static_cast<unsigned char>(in[1]);
  switch (c) {
    case '[':
      return parseCsi(in, atEnd, mod::none);
    case 'O':
      return parseSs3(in, atEnd, mod::none);
    case kEsc:
      return parseAltSequence(in, atEnd);
    case 0x7F:
    case 0x08:
      return keyStep(2, lone(Key::Backspace, mod::alt));
    case '\r':
      return keyStep(2, lone(Key::Enter, mod::alt));
    case '\t':
      return keyStep(2, lone(Key::Tab, mod::alt));
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) return keyStep(2, altCharKeyWord(char(c)));
  return keyStep(1, lone(Key::Esc));  // Esc in front of something Alt cannot go with
}

std::optional<uint16_t> asciiKey(unsigned char b) {
  switch (b) {
    case '\r':
      return lone(Key::Enter);
    case '\t':
      return lone(Key::Tab);
    case 0x7F:
    case 0x08:
      return lone(Key::Backspace);
    case 0x00:
      return uint16_t(0x0300);  // Ctrl-@ (Ctrl-2 on the PC)
    case 0x1C:
      return ctrlCharKeyWord('\\');
    case 0x1D:
      return ctrlCharKeyWord(']');
    case 0x1E:
      return ctrlCharKeyWord('6');
    case 0x1F:
      return ctrlCharKeyWord('-');
    default:
      return charKeyWord(b);
  }
}

// A character beyond ASCII arrives as its code page 437 code with scan code
// 0, as the Alt-keypad method types it; without a glyph there it is no key.
Step glyphStep(size_t length, char32_t cp) {
  auto code = cp437::fromUnicode(cp);
  if (!code || *code == 0) return {false, length, std::nullopt, true};
  return keyStep(length, uint16_t(*code));
}

Step parseOne(std::string_view in, bool atEnd, bool utf8) {
  auto b = static_cast<unsigned char>(in[0]);
  if (b == kEsc) return parseEscape(in, atEnd);
  if (b < 0x80) return keyStep(1, asciiKey(b));
  if (!utf8) return glyphStep(1, b);
  bool incomplete = false;
  if (auto step = cp437::decodeUtf8(in, &incomplete)) return glyphStep(step->length, step->cp);
  if (incomplete && !atEnd) return needMore();
  return drop(1);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<uint16_t>& keys) {
  held_.append(bytes);
  decode(false, keys);
}

void KeyDecoder::flush(std::vector<uint16_t>& keys) {
  decode(true, keys);
  skipping_ = false;
}

bool KeyDecoder::skipOverlongSequence(std::string_view& in) {
  while (!in.empty()) {
    auto c = static_cast<unsigned char>(in[0]);
    // rxvt's "$" ends a sequence of digits, as in parseCsi.
    bool ends = isFinalByte(c) || (c == '$' && skippingDigits_);
    if (!ends && (isParameterByte(c) || isIntermediateByte(c))) {
      if (c < '0' || c > '9') skippingDigits_ = false;
      in.remove_prefix(1);
      continue;
    }
    skipping_ = false;
    if (ends) in.remove_prefix(1);
    return true;
  }
  return false;
}

size_t KeyDecoder::takePasteControl(std::string_view in, std::vector<uint16_t>& keys) {
  bool afterCr = afterPastedCr_;
  afterPastedCr_ = false;
  if (in.substr(0, kPasteStart.size()) == kPasteStart) {
    inPaste_ = true;
    return kPasteStart.size();
  }
  if (in.substr(0, kPasteEnd.size()) == kPasteEnd) {
    inPaste_ = false;
    return kPasteEnd.size();
  }
  if (!inPaste_ || (in[0] != '\r' && in[0] != '\n')) return 0;
  if (in[0] == '\n' && afterCr) return 1;
  afterPastedCr_ = in[0] == '\r';
  keys.push_back(*lone(Key::Enter));
  return 1;
}

void KeyDecoder::decode(bool atEnd, std::vector<uint16_t>& keys) {
  std::string_view in = held_;
  while (!in.empty()) {
    if (skipping_ && !skipOverlongSequence(in)) break;
    if (in.empty()) break;
    if (size_t taken = takePasteControl(in, keys)) {
      in.remove_prefix(taken);
      continue;
    }
    Step step = parseOne(in, atEnd, utf8_);
    if (step.needMore) break;
    // A sequence too long to hold is dropped, as it is when it comes in
    // small reads.
    if (step.length > kMaxHeld + 1) step.key.reset();
    if (step.key && *step.key != 0) keys.push_back(*step.key);
    if (step.unmappable) ++unmappable_;
    in.remove_prefix(step.length);
  }
  held_.erase(0, held_.size() - in.size());
  if (held_.size() > kMaxHeld) {
    std::string_view rest = held_;
    rest.remove_prefix(rest.rfind('\x1b') + 1);
    skippingDigits_ = rest.size() > 0 && rest[0] == '[' && allDigits(rest.substr(1));
    held_.clear();
    skipping_ = true;
  }
}

}  // namespace pc
