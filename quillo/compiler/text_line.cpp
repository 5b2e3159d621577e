#include "quillo/compiler/text_line.h"

#include <string>

namespace quillo {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits from `j` on: their value (the low 16 bits), or nothing when
// there are none. `j` ends after them.
std::optional<uint16_t> digitsAt(std::string_view s, size_t& j) {
  size_t start = j;
  uint16_t value = 0;
  while (j < s.size() && isDigit(s[j])) value = uint16_t(value * 10 + (s[j++] - '0'));
  if (j == start) return std::nullopt;
  return value;
}

class Encoder {
 public:
  Encoder(const MappedLine& line, std::span<const CategoryName> categories, int innerWidth,
          EncodedLine& out)
      : line_(line),
        s_(line.text.view()),
        categories_(categories),
        innerWidth_(innerWidth),
        out_(out) {}

  Outcome run() {
    size_t i = 0;
    while (i < s_.size()) {
      Outcome failure;
      uint8_t b = uint8_t(s_[i]);
      if (b == hlp::link && out_.linkOpen) {
        out_.bytes.push_back(hlp::link);
        out_.linkOpen = false;
        ++i;
      } else if (b == hlp::link) {
        failure = linkStart(i);
      } else if (b == hlp::colour) {
        failure = colourCode(i);
      } else {
        characters(i);
      }
      if (failure) return failure;
    }
    return std::nullopt;
  }

 private:
  Outcome fail(std::string_view message, size_t at) const {
    return Fail(message, compileStatus::directive, line_.columnOf(at));
  }

  uint8_t categoryNumber(std::string_view name) const {
    if (name == "SPECIAL") return hlp::specialCategory;
    for (size_t k = 0; k < categories_.size(); ++k)
      if (categories_[k].view() == name) return uint8_t(k + 1);
    return 0;
  }

  Outcome linkStart(size_t& i) {
    out_.bytes.push_back(hlp::link);
    size_t j = i + 1;
    if (j >= s_.size() || s_[j] != '(') return fail("( expected", j);
    size_t nameStart = ++j;
    while (j < s_.size() && IsCategoryNameChar(pc::upperAscii(s_[j]))) ++j;
    std::string name = pc::upperAscii(s_.substr(nameStart, j - nameStart));
    uint8_t category = categoryNumber(name);
    if (category == 0) return fail("Category " + name + " not found", nameStart);
    uint16_t page = 0;
    if (j < s_.size() && s_[j] == ',') {
      std::optional<uint16_t> number = digitsAt(s_, ++j);
      if (!number) return fail("Invalid number after ,", j);
      page = *number;
    }
    out_.bytes.push_back(category);
    if (j < s_.size() && s_[j] == '+') {
      out_.bytes.push_back(hlp::stackingMarker);
      ++j;
    }
    uint8_t pageByte = uint8_t(page);
    out_.bytes.push_back(pageByte);
    if (j >= s_.size() || s_[j] != ')') return fail(") expected", j);
    ++j;
    bool command = category == hlp::specialCategory && pageByte >= hlp::firstCommandFunction &&
                   pageByte <= hlp::lastCommandFunction;
    if (command && j < s_.size() && s_[j] == '[') {
      size_t close = s_.find(']', j);
      if (close != std::string_view::npos) {
        out_.bytes.insert(out_.bytes.end(), s_.begin() + long(j), s_.begin() + long(close) + 1);
        j = close + 1;
      }
    }
    out_.linkOpen = true;
    i = j;
    return std::nullopt;
  }

  Outcome colourCode(size_t& i) {
    if (out_.linkOpen) return fail("Can't change colors in Highlight", i);
    size_t j = i + 1;
    if (j >= s_.size() || s_[j] != '(') return fail("( expected", j);
    std::optional<uint16_t> colour = digitsAt(s_, ++j);
    if (!colour) return fail("Invalid number after (", j);
    uint16_t mono = *colour;
    if (j < s_.size() && s_[j] == ',') {
      std::optional<uint16_t> second = digitsAt(s_, ++j);
      if (!second) return fail("Invalid number after ,", j);
      mono = *second;
    }
    if (j >= s_.size() || s_[j] != ')') return fail(") expected", j);
    out_.bytes.insert(out_.bytes.end(), {hlp::colour, uint8_t(*colour), uint8_t(mono)});
    out_.hasColour = true;
    i = j + 1;
    return std::nullopt;
  }

  // A run of one ordinary character; the line's last byte stands alone.
  void characters(size_t& i) {
    char c = s_[i];
    size_t n = 1;
    while (i + n + 1 < s_.size() && s_[i + n] == c) ++n;
    if (c == '\0' || n >= 4) {
      out_.bytes.insert(out_.bytes.end(), {hlp::runOrMark, uint8_t(n), uint8_t(c)});
    } else {
      out_.bytes.insert(out_.bytes.end(), n, uint8_t(c));
    }
    if (out_.overflow < 0 && out_.width + int(n) > innerWidth_)
      out_.overflow = int(i) + (innerWidth_ - out_.width);
    out_.width += int(n);
    i += n;
  }

  const MappedLine& line_;
  std::string_view s_;
  std::span<const CategoryName> categories_;
  int innerWidth_;
  EncodedLine& out_;
};

}  // namespace

void EncodedLine::clear() {
  bytes.clear();
  width = 0;
  linkOpen = false;
  hasColour = false;
  overflow = -1;
}

Outcome ConvertTildes(std::string_view source, MappedLine& line) {
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == hlp::link)
      return Fail("Ctrl-A not allowed in text", compileStatus::structure, int(i));
    if (source[i] == hlp::colour)
      return Fail("Ctrl-B not allowed in text", compileStatus::structure, int(i));
  }
  line.clear();
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '~') {
      line.push(source[i], uint8_t(i));
    } else if (i + 1 < source.size() && (source[i + 1] == 'C' || source[i + 1] == 'c')) {
      line.push(char(hlp::colour), uint8_t(i));
      ++i;
    } else {
      line.push(char(hlp::link), uint8_t(i));
    }
  }
  return std::nullopt;
}

Outcome EncodeLine(const MappedLine& line, std::span<const CategoryName> categories, int innerWidth,
                   EncodedLine& out) {
  out.clear();
  return Encoder(line, categories, innerWidth, out).run();
}

void PadLine(EncodedLine& line, int innerWidth) {
  if (line.linkOpen || line.hasColour) {
    int pad = innerWidth - line.width;
    if (pad > 2)
      line.bytes.insert(line.bytes.end(), {hlp::runOrMark, uint8_t(pad), uint8_t(' ')});
    else if (pad > 0)
      line.bytes.insert(line.bytes.end(), size_t(pad), uint8_t(' '));
    if (pad > 0) line.width += pad;
  }
  if (line.linkOpen) {
    line.bytes.push_back(hlp::link);
    line.linkOpen = false;
  }
}

}  // namespace quillo
