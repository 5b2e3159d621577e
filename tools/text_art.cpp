/*
 * Turns plain text into screen cells in two passes over one canvas: the first places the
 * characters, the second sets the attributes. The order matters, because the second pass keeps
 * each cell's character and replaces only its colour. Without a map, that second pass is a plain
 * fill with the default attribute. The helpers return false at the first problem, with a message
 * in the shared error string, and the canvas may then be partly filled.
 */
#include "tools/text_art.h"

#include <array>
#include <vector>

#include "platform/cp437.h"
#include "tools/number_fields.h"

namespace sqz {

namespace {

constexpr int kTabWidth = 8;

// The views point into the caller's text, which must outlive them. A final line feed adds no empty
// line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The blank after "#" is required so that "#=1F" can still be a legend entry for the character
// "#".
bool isComment(std::string_view line) {
  return line.empty() || line == "#" || (line.size() >= 2 && line[0] == '#' && line[1] == ' ');
}

bool fail(std::string& error, const char* what, size_t line, const std::string& message) {
  error = std::string(what) + " line " + std::to_string(line) + ": " + message;
  return false;
}

bool readCharacters(std::string_view text, Canvas& canvas, std::string& error) {
  std::vector<std::string_view> lines = splitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string codes = pc::cp437::fromUtf8(lines[i]);
    // Skipping empty lines before the row check lets a text end in any number of them.
    if (codes.empty()) continue;
    if (i >= size_t(kRows)) return fail(error, "text", i + 1, "a screen holds 25 lines");
    int column = 1;
    for (char c : codes) {
      if (c == '\t') {
        // Columns count from 1, so a tab at column 1 or 8 goes to 9, and one at 9 goes to 17. The
        // cells passed over stay as they were.
        column = ((column - 1) / kTabWidth + 1) * kTabWidth + 1;
        continue;
      }
      if (column > kColumns) return fail(error, "text", i + 1, "longer than 80 columns");
      canvas.at(int(i) + 1, column++) = makeCell(uint8_t(c), attributeOf(kBlankCell));
    }
  }
  return true;
}

bool readMap(std::string_view map, uint8_t defaultAttribute, Canvas& canvas, std::string& error) {
  std::array<std::optional<uint8_t>, 256> legend{};
  std::vector<std::string_view> lines = splitLines(map);
  size_t i = 0;
  for (; i < lines.size() && lines[i] != "---"; ++i) {
    std::string_view line = lines[i];
    if (isComment(line)) continue;
    std::optional<uint8_t> value;
    if (line.size() == 4 && line[1] == '=') {
      value = parseHexByte(line.substr(2));
      // A repeated key replaces the earlier entry.
      if (value) legend[uint8_t(line[0])] = value;
    } else if (line.starts_with("default=")) {
      value = parseHexByte(line.substr(8));
      if (value) defaultAttribute = *value;
    }
    if (!value)
      return fail(
          error, "attribute map", i + 1,
          "expected \"C=HH\", \"default=HH\" or \"---\", found \"" + std::string(line) + "\"");
  }
  if (i == lines.size()) {
    error = "attribute map: no \"---\" line after the legend";
    return false;
  }
  size_t first = i + 1;
  for (int row = 1; row <= kRows; ++row) {
    size_t index = first + size_t(row - 1);
    // Rows missing from the map count as empty, so they get the default attribute throughout.
    std::string_view line = index < lines.size() ? lines[index] : std::string_view();
    if (line.size() > size_t(kColumns))
      return fail(error, "attribute map", index + 1, "longer than 80 columns");
    for (int column = 1; column <= kColumns; ++column) {
      uint8_t attribute = defaultAttribute;
      if (size_t(column) <= line.size()) {
        // Keys are single bytes, taken from the map without conversion.
        uint8_t key = uint8_t(line[size_t(column - 1)]);
        if (legend[key]) {
          attribute = *legend[key];
        } else if (key != ' ') {
          return fail(error, "attribute map", index + 1,
                      "column " + std::to_string(column) + ": \"" + std::string(1, char(key)) +
                          "\" is not in the legend");
        }
      }
      uint16_t& cell = canvas.at(row, column);
      cell = makeCell(characterOf(cell), attribute);
    }
  }
  // Empty lines after the last row are tolerated.
  for (size_t index = first + size_t(kRows); index < lines.size(); ++index)
    if (!lines[index].empty())
      return fail(error, "attribute map", index + 1, "a screen holds 25 lines");
  return true;
}

}  // namespace

bool readTextArt(std::string_view text, std::optional<std::string_view> attributeMap,
                 uint8_t defaultAttribute, Canvas& canvas, std::string& error) {
  canvas = Canvas();
  if (!readCharacters(text, canvas, error)) return false;
  if (attributeMap) return readMap(*attributeMap, defaultAttribute, canvas, error);
  for (uint16_t& cell : canvas.cells) cell = makeCell(characterOf(cell), defaultAttribute);
  return true;
}

}  // namespace sqz
