// Key scripts: the keys a headless run types, written as text.
//
// Notation:
// - A character types itself: ASCII through the US keyboard's scan codes
//   ("a" is 1E61h, "A" 1E41h, a tab 0F09h), any other UTF-8 character as its
//   code page 437 code with scan code 0, as the Alt-keypad gives it ("é" is
//   0082h). A character without a code page 437 glyph, bytes that are not
//   UTF-8 and the NUL byte are errors.
// - A line end (LF or CR LF) types Enter. In a script file a single line end
//   at the very end of the file is ignored, so a one-line file need not be
//   written without one.
// - Angle brackets name keys: <Esc> <Enter> <Tab> <BS> <Up> <Down> <Left>
//   <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <F1>...<F12>, with any of
//   the modifiers C- (Ctrl), A- (Alt) and S- (Shift) in front: <C-F1>,
//   <A-S-F3>, <C-Left>, <S-Tab>. C- and A- also go with one character:
//   <C-k> (a letter in either case, or one of [ \ ] 6 -), <A-x> (a letter, a
//   digit, - or =). A combination the PC keyboard cannot make is an error.
// - <lt> types "<". <#N> types the character code N (0-255, decimal) with
//   scan code 0, as Alt and the keypad would.
// - <CapsLock> <NumLock> <ScrollLock> toggle the shift flag 40h, 20h or 10h
//   when the script reaches them, that is just before the key after them is
//   typed (or when the program waits after the last key).
// - <dump> writes the machine's state to the dump file with ".1", ".2", ...
//   appended, when the script reaches it.
// - Any other "<", a key name that does not exist and a modifier given twice
//   are errors, reported with their line and column.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Settings;

struct ScriptStep {
  enum class Kind : uint8_t { key, toggleShift, dump, idle };
  Kind kind = Kind::key;
  uint16_t value = 0;  // the key word, or the shift flag bit to toggle

  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

struct KeyScriptError {
  size_t line = 1;    // from 1
  size_t column = 1;  // from 1, counted in characters
  std::string message;

  // "key script: line 1, column 4: unknown key name <Foo>"
  std::string describe() const;
};

struct KeyScript {
  std::vector<ScriptStep> steps;
  std::optional<KeyScriptError> error;

  bool ok() const { return !error; }
};

enum class ScriptSource { inlineText, file };

KeyScript parseKeyScript(std::string_view text, ScriptSource source);

// The script of a run: the file PCHOST_KEYS_FILE names, or the text of
// PCHOST_KEYS, or none. Setting both, or a file that cannot be read, is an
// error (reported at line 1, column 1).
KeyScript loadKeyScript(const Settings& settings);

}  // namespace pc
