/*
 * Keeps named texts in a fixed table of slots and puts them into lines and titles. A definition
 * gets its text from ParseTitle, which expands the uses in it first; a memory can therefore build
 * on earlier ones, and redefining those later does not change it. Lines are expanded with their
 * source columns, while titles go through the same code without them.
 */
#include "quillo/compiler/text_memory.h"

#include <algorithm>
#include <string>

#include "quillo/compiler/helpfile.h"

namespace quillo {

namespace {

constexpr std::string_view kUse = "!!(";

std::string_view nameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

// Takes off blanks but not tabs; a text of blanks gives an empty view, which `define` refuses as a
// name.
std::string_view trimBlanks(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(' ');
  return s.substr(start, end - start + 1);
}

}  // namespace

int MappedLine::ColumnOf(size_t i) const {
  if (i < text.size()) return origin[i];
  return text.empty() ? 0 : origin[text.size() - 1] + 1;
}

// Compares exactly, so callers pass the name in upper case, as `define` stores it.
int TextMemories::find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].empty() && nameOf(entries_[i].view()) == name) return int(i);
  return -1;
}

Outcome TextMemories::define(std::string_view definition) {
  size_t equals = definition.find('=');
  size_t quote = definition.find('"');
  if (equals == std::string_view::npos || equals < 1 || quote == std::string_view::npos ||
      quote < equals)
    return Fail("Text memory usage: !!name=\"text\"", compileStatus::directive);
  if (definition.find_first_of(std::string_view("\x01\x02", 2)) != std::string_view::npos)
    return Fail("^A, ^B not allowed in Text memory", compileStatus::directive);
  std::string name = pc::upperAscii(trimBlanks(definition.substr(0, equals)));
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsCategoryNameChar))
    return Fail(name + "invalid name. Use A..Z,0..9", compileStatus::structure);
  TitleText text;
  if (Outcome failure = ParseTitle(definition, text)) return failure;

  int slot = find(name);
  // A known name is overwritten in its own slot; a new one takes the first empty slot.
  if (slot < 0) {
    auto free =
        std::find_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.empty(); });
    if (free == entries_.end()) return Fail("Too many text memories", compileStatus::directive);
    slot = int(free - entries_.begin());
  }
  // Name, equals sign and text share the 60 characters: a name of four letters leaves 55 for the
  // text.
  std::string entry = name + "=" + text.text.str();
  entries_[size_t(slot)].assign(entry);
  if (entry.size() > kTextMemoryEntry)
    return Fail("Text memory definition too long", compileStatus::directive);
  return std::nullopt;
}

Outcome TextMemories::expand(MappedLine& line) const {
  if (line.text.view().find(kUse) == std::string_view::npos) return std::nullopt;
  // Built aside, so a failure halfway leaves the caller's line unchanged.
  MappedLine out;
  std::string_view s = line.text.view();
  size_t i = 0;
  while (i < s.size()) {
    if (s.substr(i, kUse.size()) != kUse) {
      out.push(s[i], line.origin[i]);
      ++i;
      continue;
    }
    size_t close = s.find(')', i + kUse.size());
    if (close == std::string_view::npos || close == i + kUse.size())
      return Fail("!!(textmem) expected", compileStatus::directive, line.origin[i]);
    std::string name = pc::upperAscii(s.substr(i + kUse.size(), close - i - kUse.size()));
    int entry = find(name);
    if (entry < 0)
      return Fail("Text memory " + name + " not defined", compileStatus::directive, line.origin[i]);
    // The entry starts with the name and an equals sign, which are skipped here.
    std::string_view stored = entries_[size_t(entry)].view().substr(name.size() + 1);
    for (char c : stored) out.push(c, line.origin[i]);
    i = close + 1;
  }
  line = out;
  return std::nullopt;
}

Outcome TextMemories::expand(pc::Line& text) const {
  MappedLine mapped;
  for (size_t i = 0; i < text.size(); ++i) mapped.push(text[i], 0);
  if (Outcome failure = expand(mapped)) {
    // The columns were filled with 0 just to use the other overload, so the one it reports means
    // nothing here.
    failure->column = -1;
    return failure;
  }
  text.assign(mapped.text.view());
  return std::nullopt;
}

// The quoted text is cut out before DISPLAY= is looked for, so those letters inside a title do not
// set the mode. From "Intro" in quotes followed by display=c come the text Intro and mode 3.
// Without a quote the title is empty and the whole rest is searched.
Outcome TextMemories::ParseTitle(std::string_view rest, TitleText& title) const {
  size_t open = rest.find('"');
  std::string remainder(rest);
  title = TitleText{};
  if (open != std::string_view::npos) {
    size_t close = rest.find('"', open + 1);
    size_t length = close == std::string_view::npos ? rest.size() - open - 1 : close - open - 1;
    title.text.assign(rest.substr(open + 1, length));
    remainder = std::string(rest.substr(0, open));
    if (close != std::string_view::npos) remainder += rest.substr(close + 1);
  }
  if (Outcome failure = expand(title.text)) return failure;
  std::string upper = pc::upperAscii(remainder);
  size_t display = upper.find("DISPLAY=");
  if (display != std::string::npos && display + 8 < upper.size()) {
    char letter = upper[display + 8];
    if (letter >= 'A' && letter <= 'Z') title.displayMode = uint8_t(letter - 'A' + 1);
  }
  return std::nullopt;
}

pc::BoundedString<80> TitleRecord(const TitleText& title) {
  // The mode byte takes one of the 80 bytes, which leaves 79 for the title.
  pc::BoundedString<80> record;
  record.append(char(title.displayMode));
  for (char c : title.text) record.append(c == '\0' ? ' ' : c);
  return record;
}

}  // namespace quillo
