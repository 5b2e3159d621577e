/*
 * Turns one source line into the bytes of a window row. ConvertTildes gives the line its mark
 * bytes and notes the source column of each, which later error messages rely on. EncodeLine clears
 * the result and walks the converted line with an Encoder, which counts in `width` only what takes
 * up columns. PadLine must come after it, because it works from the width, the open link and the
 * colour flag that the Encoder left behind.
 */
#include "quillo/compiler/text_line.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "quillo/compiler/byte_scan.h"

namespace quillo {

namespace {

// kColumns[j] = j modulo 256: the source columns of a stretch of bytes,
// copied rather than counted.
constexpr std::array<uint8_t, 512> kColumns = [] {
  // Twice 256 entries, so that a copy may start at any column modulo 256 and run on for a full
  // line: start 255 plus 255 bytes ends at 510.
  std::array<uint8_t, 512> columns{};
  for (size_t j = 0; j < columns.size(); ++j) columns[j] = uint8_t(j);
  return columns;
}();

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits from `j` on: their value (the low 16 bits), or nothing when
// there are none. `j` ends after them.
std::optional<uint16_t> digitsAt(std::string_view s, size_t& j) {
  size_t start = j;
  // The value wraps at 65536, so "65537" gives 1; callers that store a byte cut it further.
  uint16_t value = 0;
  while (j < s.size() && isDigit(s[j])) value = uint16_t(value * 10 + (s[j++] - '0'));
  if (j == start) return std::nullopt;
  return value;
}

class Encoder {
 public:
  Encoder(const MappedLine& line, std::span<const CategoryName> categories,
          const CategoryIndex* index, int innerWidth, EncodedLine& out)
      : line_(line),
        s_(line.text.view()),
        categories_(categories),
        index_(index),
        innerWidth_(innerWidth),
        out_(out) {}

  Outcome run() {
    size_t i = 0;
    while (i < s_.size()) {
      Outcome failure;
      uint8_t b = uint8_t(s_[i]);
      // The same mark opens and closes a link, and `linkOpen` tells which is meant. A closing mark
      // has no target after it, so it is copied alone.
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
    return Fail(message, compileStatus::directive, line_.ColumnOf(at));
  }

  uint8_t categoryNumber(const std::string& name) const {
    // Tested before the names, so a category called SPECIAL cannot be reached by a link.
    if (name == "SPECIAL") return hlp::specialCategory;
    if (index_) return index_->find(name);
    for (size_t k = 0; k < categories_.size(); ++k)
      if (categories_[k].view() == name) return uint8_t(k + 1);
    return 0;
  }

  // Writes the mark, the category number, a stacking marker if asked for, and the page's low byte.
  // With INDEX as category 2, "(INDEX,5+)" becomes mark, 2, marker, 5: the plus follows the page
  // in the source but precedes it in the output. Without a comma the page is 0. A failure leaves
  // the bytes written so far in `out_`.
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
    // A command function may carry a text in square brackets. It is copied raw, brackets included,
    // past the run encoding and without adding to the width. If the closing bracket is missing,
    // the text stays in the line as ordinary characters.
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

  // Nothing is written until the whole code has been read. "(14,7)" gives the bytes 14 and 7;
  // "(14)" uses 14 for both. The code takes no column, so the width stays.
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

  // The ordinary characters from `i` up to the next mark, gathered aside and
  // appended at once. A run of one character: the line's last byte stands
  // alone.
  void characters(size_t& i) {
    // Three bytes for one is the worst case, a lone character 0, so the appends below need no
    // check of their own.
    std::array<uint8_t, 3 * pc::Line::capacity()> bytes;
    size_t length = 0;
    while (i < s_.size() && !isMark(s_[i])) {
      // Characters that stand alone are copied as they are, all together.
      size_t single = alonesFrom(i);
      if (single > i) {
        std::memcpy(bytes.data() + length, s_.data() + i, single - i);
        length += single - i;
        advance(i, single - i);
        continue;
      }
      char c = s_[i];
      // The extra 1 in the test keeps the line's last byte out of the run. Five equal characters
      // at the end of a line give n = 4, written as a run, and the fifth follows alone; four give
      // n = 3 and are written plainly.
      size_t n = 1;
      while (i + n + 1 < s_.size() && s_[i + n] == c) ++n;
      if (c == '\0' || n >= 4) {
        bytes[length++] = hlp::runOrMark;
        bytes[length++] = uint8_t(n);
        bytes[length++] = uint8_t(c);
      } else {
        for (size_t k = 0; k < n; ++k) bytes[length++] = uint8_t(c);
      }
      advance(i, n);
    }
    out_.bytes.insert(out_.bytes.end(), bytes.data(), bytes.data() + length);
  }

  static bool isMark(char c) { return c == char(hlp::link) || c == char(hlp::colour); }

  // An ordinary character, not 0, that does not start a run of two or more.
  bool standsAlone(size_t j) const {
    char c = s_[j];
    return !isMark(c) && c != '\0' && (j + 2 >= s_.size() || s_[j + 1] != c);
  }

  // The end of the characters from `i` on that stand alone, eight at a time
  // while the line has room for it.
  size_t alonesFrom(size_t j) const {
    // `zeroBytes` sets the top bit of bytes that are zero. A borrow can also flag a byte above a
    // zero one, but the lowest flag is exact, and only that one is used.
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t highs = 0x8080808080808080u;
    auto zeroBytes = [](uint64_t v) { return (v - ones) & ~v & highs; };
    if constexpr (std::endian::native == std::endian::little) {
      // Every position of a block is 2 or more before the end here.
      for (; j + 10 <= s_.size(); j += 8) {
        uint64_t here, next;
        std::memcpy(&here, s_.data() + j, 8);
        std::memcpy(&next, s_.data() + j + 1, 8);
        // XOR with the text shifted by one byte is zero where a character equals its successor. In
        // "abccdefghi" the first such byte is number 2, so the lowest flag is bit 23 and 23 / 8 =
        // 2 stops there.
        uint64_t stops = zeroBytes(here ^ next) | zeroBytes(here) |
                         zeroBytes(here ^ (hlp::link * ones)) |
                         zeroBytes(here ^ (hlp::colour * ones));
        if (stops) return j + size_t(std::countr_zero(stops) / 8);
      }
    }
    while (j < s_.size() && standsAlone(j)) ++j;
    return j;
  }

  // Counts `n` columns written for the characters from `i` on.
  void advance(size_t& i, size_t n) {
    // Noted once, for the first character that does not fit. With 8 of 10 columns filled, five
    // characters from index 20 give 20 + 2 = 22. This is an index into the converted line, which
    // MappedLine::ColumnOf turns into a source column.
    if (out_.overflow < 0 && out_.width + int(n) > innerWidth_)
      out_.overflow = int(i) + (innerWidth_ - out_.width);
    out_.width += int(n);
    i += n;
  }

  const MappedLine& line_;
  std::string_view s_;
  std::span<const CategoryName> categories_;
  const CategoryIndex* index_;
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
  auto controlFailure = [](char c, size_t at) {
    return Fail(c == char(hlp::link) ? "Ctrl-A not allowed in text" : "Ctrl-B not allowed in text",
                compileStatus::structure, int(at));
  };
  // Built aside and put in place at the end, so that a refused line leaves
  // `line` as it was; characters without a tilde are copied in stretches.
  constexpr size_t room = pc::Line::capacity();
  std::array<char, room> text;
  std::array<uint8_t, room> origin;
  size_t i = 0, length = 0;
  while (i < source.size() && length < room) {
    size_t plain = findFirstOf3(source.data() + i, source.size() - i, '~', hlp::link, hlp::colour);
    size_t n = std::min(plain, room - length);
    std::memcpy(text.data() + length, source.data() + i, n);
    std::memcpy(origin.data() + length, kColumns.data() + (i & 0xFF), n);
    length += n;
    i += n;
    if (i >= source.size() || length >= room) break;
    if (source[i] != '~') return controlFailure(source[i], i);
    // Both "~" and "~C" become one byte that points at the tilde.
    origin[length] = uint8_t(i);
    if (i + 1 < source.size() && (source[i + 1] == 'C' || source[i + 1] == 'c')) {
      text[length++] = char(hlp::colour);
      i += 2;
    } else {
      text[length++] = char(hlp::link);
      ++i;
    }
  }
  // Text beyond the line's capacity is dropped, but a control character in it still refuses the
  // line.
  for (; i < source.size(); ++i)
    if (source[i] == char(hlp::link) || source[i] == char(hlp::colour))
      return controlFailure(source[i], i);
  line.text.assign(std::string_view(text.data(), length));
  std::memcpy(line.origin.data(), origin.data(), length);
  return std::nullopt;
}

void CategoryIndex::Build(std::span<const CategoryName> names) {
  numbers_.clear();
  // `emplace` keeps an entry that is already there, so a repeated name keeps its first number,
  // just as the search through the list finds it.
  for (size_t k = 0; k < names.size(); ++k) numbers_.emplace(names[k].str(), uint8_t(k + 1));
}

uint8_t CategoryIndex::find(const std::string& name) const {
  auto found = numbers_.find(name);
  return found == numbers_.end() ? 0 : found->second;
}

Outcome EncodeLine(const MappedLine& line, std::span<const CategoryName> categories, int innerWidth,
                   EncodedLine& out, const CategoryIndex* index) {
  out.clear();
  return Encoder(line, categories, index, innerWidth, out).run();
}

void PadLine(EncodedLine& line, int innerWidth) {
  if (line.linkOpen || line.hasColour) {
    // A run costs three bytes, so one or two blanks are cheaper written out. A row of width 70 in
    // a window of 76 gets 0, 6, blank. If the row is already too wide, `pad` is negative and the
    // width stays as it is.
    int pad = innerWidth - line.width;
    if (pad > 2)
      line.bytes.insert(line.bytes.end(), {hlp::runOrMark, uint8_t(pad), uint8_t(' ')});
    else if (pad > 0)
      line.bytes.insert(line.bytes.end(), size_t(pad), uint8_t(' '));
    if (pad > 0) line.width += pad;
  }
  // Closed after the blanks, so the link reaches to the window's edge.
  if (line.linkOpen) {
    line.bytes.push_back(hlp::link);
    line.linkOpen = false;
  }
}

}  // namespace quillo
