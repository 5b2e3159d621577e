// Key scripts from any bytes: the parser either gives steps or one error with
// a position inside the text, and never both.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontends/key_script.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void parseAs(std::string_view text, pc::ScriptSource source) {
  pc::KeyScript s = pc::parseKeyScript(text, source);
  if (s.ok()) {
    // Every step takes at least one byte of text: a character, a line end or a token.
    check(s.steps.size() <= text.size());
    return;
  }
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  check(s.steps.empty());
  check(s.error->line >= 1 && s.error->line <= lines);
  check(s.error->column >= 1 && s.error->column <= text.size() + 1);
  check(!s.error->message.empty());
  check(s.error->describe().starts_with("key script: line "));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  parseAs(text, pc::ScriptSource::inlineText);
  parseAs(text, pc::ScriptSource::file);
  return 0;
}
