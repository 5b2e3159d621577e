// Text memories ("!!name="text"", used as "!!(name)") and titles, whose
// quoted text may use them.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text.h"
#include "quillo/compiler/compile_failure.h"

namespace quillo {

constexpr size_t kMaxTextMemories = 64;
constexpr size_t kTextMemoryEntry = 60;  // "NAME=text"

// A line being compiled, with the column of the source line that each of its
// bytes came from, so that an error can point at the character at fault.
struct MappedLine {
  // The bytes of the line, at most a source line's length; set in one copy.
  class Text {
   public:
    static constexpr size_t capacity() { return pc::Line::capacity(); }
    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    bool full() const { return length_ == capacity(); }
    std::string_view view() const { return {chars_.data(), length_}; }
    void clear() { length_ = 0; }
    void append(char c) {
      if (!full()) chars_[length_++] = c;
    }
    // Keeps the first capacity() bytes.
    void assign(std::string_view s) {
      length_ = std::min(s.size(), capacity());
      if (length_) std::memmove(chars_.data(), s.data(), length_);
    }

   private:
    std::array<char, pc::Line::capacity()> chars_{};
    size_t length_ = 0;
  };

  Text text;
  std::array<uint8_t, pc::Line::capacity()> origin{};

  void clear() { text.clear(); }
  void push(char c, uint8_t from) {
    if (text.full()) return;
    origin[text.size()] = from;
    text.append(c);
  }
  // The source column of byte i; past the end, the column after the last byte.
  int ColumnOf(size_t i) const;
};

// A title as "!CATEGORY", "!PAGE" and text memory definitions take it: the
// text between the first double quote and the next (or the end of the line),
// with text memories expanded; "DISPLAY=" and a letter in the rest of the
// line give the display mode (A-Z: 1-26, otherwise 0).
struct TitleText {
  pc::Line text;
  uint8_t displayMode = 0;
};

class TextMemories {
 public:
  void reset() { *this = TextMemories{}; }

  // `definition` is the line after "!!".
  Outcome define(std::string_view definition);
  // Replaces each "!!(name)" by the text stored under the name, left to
  // right; inserted text is not scanned again and the result is cut to 255.
  // Inserted bytes point at the "!!(" they replace.
  Outcome expand(MappedLine& line) const;
  Outcome expand(pc::Line& text) const;

  Outcome ParseTitle(std::string_view rest, TitleText& title) const;

 private:
  // The entry of a name, or -1.
  int find(std::string_view name) const;

  std::array<pc::BoundedString<kTextMemoryEntry>, kMaxTextMemories> entries_{};
};

// The title record: display mode byte, then the title, 80 bytes at most. A
// byte 0 in the title, which would read as the start of a frame mark, is
// written as a blank.
pc::BoundedString<80> TitleRecord(const TitleText& title);

}  // namespace quillo
