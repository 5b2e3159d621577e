/*
 * Turns script text into the list of steps that a headless run plays back. The text comes from a
 * setting or a file, loses one closing line end if it is a file, and goes through a parser that
 * makes one step from each character, line end or bracketed token. The first error stops the
 * parser, and the caller then gets that error with no steps at all. Failures to get at the text
 * are reported in the same form as errors within it.
 */
#include "frontends/key_script.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/settings.h"

namespace pc {

namespace {

// Scan code 1Ch in the high byte, carriage return in the low one.
constexpr uint16_t kEnterWord = 0x1C0D;
// Longer than any token ("C-A-S-ScrollLock"), short enough that a stray "<"
// in running text is reported where it stands.
constexpr size_t kLongestToken = 20;

struct ShiftToggle {
  std::string_view name;
  uint16_t bit;
};
constexpr std::array<ShiftToggle, 3> kShiftToggles{{
    {"CapsLock", 0x40},
    {"NumLock", 0x20},
    {"ScrollLock", 0x10},
}};

struct Modifier {
  char letter;
  uint8_t bit;
};
constexpr std::array<Modifier, 3> kModifiers{{
    {'C', mod::ctrl},
    {'A', mod::alt},
    {'S', mod::shift},
}};

std::string hexByte(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02Xh", b);
  return buf;
}

// Holds only a view of the text, which must outlive the parser. Each call of step() either moves
// at_ forward or sets error_, and so the loop in run() ends.
class Parser {
 public:
  Parser(std::string_view text) : text_(text) {}

  KeyScript run() {
    KeyScript script;
    while (at_ < text_.size() && !error_) step(script.steps);
    if (error_) {
      script.steps.clear();
      script.error = error_;
    }
    return script;
  }

 private:
  void step(std::vector<ScriptStep>& out) {
    unsigned char c = static_cast<unsigned char>(text_[at_]);
    if (c == '<') return token(out);
    // A carriage return counts as a line end only with a line feed behind it; alone it goes
    // through charKeyWord below like other ASCII.
    if (c == '\n' || (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
      out.push_back({ScriptStep::Kind::key, kEnterWord});
      at_ += c == '\r' ? 2 : 1;
      return;
    }
    if (c == 0) return fail(at_, "NUL byte in the script");
    if (c < 0x80) {
      out.push_back({ScriptStep::Kind::key, charKeyWord(c)});
      ++at_;
      return;
    }
    // Decoding sees the whole rest of the text but takes one character: "é" is two bytes, gives
    // the word 0082h and moves at_ by 2.
    auto decoded = cp437::decodeUtf8(text_.substr(at_));
    if (!decoded) return fail(at_, "byte " + hexByte(c) + " is not UTF-8");
    auto code = cp437::fromUnicode(decoded->cp);
    if (!code) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "U+%04X", unsigned(decoded->cp));
      return fail(at_, std::string(buf) + " has no code page 437 character");
    }
    // Glyphs below 80h (the faces, arrows and card suits) are typed the same
    // way, so that they arrive as characters rather than as Ctrl keys.
    out.push_back({ScriptStep::Kind::key, *code});
    at_ += decoded->length;
  }

  void token(std::vector<ScriptStep>& out) {
    size_t open = at_;
    size_t close = text_.find('>', open + 1);
    std::string_view body;
    if (close != std::string_view::npos) body = text_.substr(open + 1, close - open - 1);
    // Checked before at_ moves, so the error points at the "<". In "a < b > c" the body would be "
    // b ", and its blanks show that no key was meant.
    if (close == std::string_view::npos || body.empty() || body.size() > kLongestToken ||
        body.find_first_of("< \t\r\n") != std::string_view::npos)
      return fail(open, "\"<\" does not start a key name (write <lt> for \"<\")");
    at_ = close + 1;
    std::string shown = "<" + std::string(body) + ">";

    if (body == "lt") return out.push_back({ScriptStep::Kind::key, charKeyWord('<')});
    if (body == "dump") return out.push_back({ScriptStep::Kind::dump, 0});
    if (body == "idle") return out.push_back({ScriptStep::Kind::idle, 0});
    for (const auto& t : kShiftToggles)
      if (body == t.name) return out.push_back({ScriptStep::Kind::toggleShift, t.bit});
    if (body[0] == '#') return characterCode(open, body.substr(1), shown, out);

    uint8_t mods = 0;
    std::string_view rest = body;
    // "A-S-F3" loses "A-" and then "S-", leaving "F3" with both bits set. More than two characters
    // are required so that something is left to modify: "C--" becomes Ctrl with "-".
    while (rest.size() > 2 && rest[1] == '-') {
      const Modifier* m = nullptr;
      for (const auto& k : kModifiers)
        if (k.letter == rest[0]) m = &k;
      if (!m) break;
      if (mods & m->bit)
        return fail(open, "modifier " + std::string(1, m->letter) + "- given twice in " + shown);
      mods |= m->bit;
      rest.remove_prefix(2);
    }

    if (rest.size() == 1) return characterWithModifiers(open, rest[0], mods, shown, out);
    if (auto key = keyByName(rest)) {
      auto word = keyWord(*key, mods);
      if (!word) return fail(open, "the PC keyboard has no key " + shown);
      return out.push_back({ScriptStep::Kind::key, *word});
    }
    // Without modifiers these names were dealt with above, so this only picks a clearer message
    // for the likes of <C-dump>.
    if (mods && isPlainToken(rest))
      return fail(open, "modifiers do not go with <" + std::string(rest) + ">");
    fail(open, "unknown key name " + shown);
  }

  void characterCode(size_t open, std::string_view digits, const std::string& shown,
                     std::vector<ScriptStep>& out) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that is no digit, hence the test of end: "12x" would
    // otherwise pass as 12. The length test turns away leading zeros as in "0065", the value test
    // numbers such as 999.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        digits.size() > 3 || value > 255)
      return fail(open, shown + " needs a character code from 0 to 255");
    out.push_back({ScriptStep::Kind::key, uint16_t(value)});
  }

  void characterWithModifiers(size_t open, char ch, uint8_t mods, const std::string& shown,
                              std::vector<ScriptStep>& out) {
    // Stays empty for Shift and for any combination of modifiers, so <S-a> and <C-A-x> end in the
    // "no key" error below.
    std::optional<uint16_t> word;
    if (mods == mod::ctrl)
      word = ctrlCharKeyWord(ch);
    else if (mods == mod::alt)
      word = altCharKeyWord(ch);
    else if (mods == 0)
      return fail(open, shown + " is not a key name (type the character itself)");
    if (!word) return fail(open, "the PC keyboard has no key " + shown);
    out.push_back({ScriptStep::Kind::key, *word});
  }

  static bool isPlainToken(std::string_view name) {
    if (name == "lt" || name == "dump" || name == "idle" || (!name.empty() && name[0] == '#'))
      return true;
    for (const auto& t : kShiftToggles)
      if (name == t.name) return true;
    return false;
  }

  // Works out line and column from the byte offset only when an error occurs, so the parser need
  // not track them. With "é<Foo>" the offset is 2, but the second byte of "é" is not counted and
  // the column is 2.
  void fail(size_t offset, std::string message) {
    KeyScriptError e;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
      if (text_[i] == '\n') ++e.line, lineStart = i + 1;
    // Columns count characters: every byte that does not continue a UTF-8 sequence.
    for (size_t i = lineStart; i < offset; ++i)
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++e.column;
    e.message = std::move(message);
    error_ = std::move(e);
  }

  std::string_view text_;
  size_t at_ = 0;
  std::optional<KeyScriptError> error_;
};

KeyScript failure(std::string message) {
  KeyScript s;
  s.error = KeyScriptError{1, 1, std::move(message)};
  return s;
}

}  // namespace

std::string KeyScriptError::describe() const {
  return "key script: line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
         message;
}

KeyScript parseKeyScript(std::string_view text, ScriptSource source) {
  if (source == ScriptSource::file) {
    // CR LF has to be tested first, or its carriage return would stay behind and be typed. Just
    // one line end goes: a file ending in two still types one Enter.
    if (text.ends_with("\r\n"))
      text.remove_suffix(2);
    else if (text.ends_with("\n"))
      text.remove_suffix(1);
  }
  return Parser(text).run();
}

KeyScript loadKeyScript(const Settings& settings) {
  // With neither setting given this parses an empty text, which yields no steps and no error.
  if (settings.keysFile.empty()) return parseKeyScript(settings.keys, ScriptSource::inlineText);
  if (!settings.keys.empty())
    return failure("PCHOST_KEYS and PCHOST_KEYS_FILE are both set; use one of them");
  // Binary mode hands line ends to the parser as they are in the file.
  std::FILE* file = std::fopen(settings.keysFile.c_str(), "rb");
  std::string text;
  bool failed = !file;
  if (file) {
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, file)) text.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, so a
    // partly read script is not run.
    failed = std::ferror(file);
    std::fclose(file);
  }
  if (failed) return failure("cannot read " + settings.keysFile + ": " + std::strerror(errno));
  return parseKeyScript(text, ScriptSource::file);
}

}  // namespace pc
