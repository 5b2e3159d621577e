// What the steps of a case left in their result files (the format is in
// tests/dos/programs/case_steps.h), read back into shots of the machine, free
// memory figures and the outcomes of the 2,000-line and timing programs.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dostest {

using Cells = std::array<uint16_t, 2000>;

// The machine as a "show" step saw it; rows and columns from 0.
struct Shot {
  std::array<uint8_t, 16> ica{};
  uint16_t keyHead = 0, keyTail = 0;
  std::vector<uint16_t> keys;  // the words from the head to the tail
  int cursorRow = -1, cursorColumn = -1;
  int mode = -1;
  Cells cells{};

  uint16_t cell(int row, int column) const { return cells[size_t(80 * row + column)]; }
  uint8_t attribute(int row, int column) const { return uint8_t(cell(row, column) >> 8); }
  std::string text(int row, int first = 0, int last = 79) const {
    std::string s;
    for (int c = first; c <= last; ++c) s += char(cell(row, c) & 0xFF);
    return s;
  }
  // The first row holding `text`, -1 when none does.
  int rowWith(const std::string& needle) const {
    for (int r = 0; r < 25; ++r)
      if (text(r).find(needle) != std::string::npos) return r;
    return -1;
  }
  std::string resultString() const {
    return std::string(ica.begin() + 2, ica.begin() + 2 + std::min<int>(ica[1], 14));
  }
};

// Everything the runs of one case wrote.
struct Seen {
  std::map<std::string, Shot> shots;
  std::map<std::string, unsigned> free;
  std::vector<std::string> lines;    // "2000 ok" or "2000 row 5", in decimal
  std::vector<std::string> strange;  // lines of the result no reader knows
  unsigned programsEnded = 0;        // "end" lines: programs that got to their end
  std::vector<int> loaderCodes;      // the loader runs' exit codes (DOS: 0 or not)

  // The shot `name`; a failure and an empty shot when the case has none.
  const Shot& shot(const std::string& name) const {
    static const Shot none;
    auto found = shots.find(name);
    if (found == shots.end()) {
      ADD_FAILURE() << "no shot \"" << name << "\"";
      return none;
    }
    return found->second;
  }
  unsigned freeBlock(const std::string& name) const {
    auto found = free.find(name);
    if (found == free.end()) {
      ADD_FAILURE() << "no free memory figure \"" << name << "\"";
      return 0;
    }
    return found->second;
  }
};

inline unsigned hexValue(const std::string& text) {
  return text.empty() ? 0 : unsigned(std::stoul(text, nullptr, 16));
}

// Adds the records of one result file to `seen`.
inline void readResults(const std::string& text, Seen& seen) {
  std::istringstream in(text);
  std::string line;
  Shot* shot = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "show") {
      std::string name;
      words >> name;
      shot = &seen.shots[name];
    } else if (word == "ica" && shot) {
      std::string hex;
      words >> hex;
      for (size_t i = 0; i < 16 && 2 * i + 2 <= hex.size(); ++i)
        shot->ica[i] = uint8_t(hexValue(hex.substr(2 * i, 2)));
    } else if (word == "keys" && shot) {
      std::string head, tail, key;
      words >> head >> tail;
      shot->keyHead = uint16_t(hexValue(head));
      shot->keyTail = uint16_t(hexValue(tail));
      while (words >> key) shot->keys.push_back(uint16_t(hexValue(key)));
    } else if (word == "cursor" && shot) {
      std::string row, column;
      words >> row >> column;
      shot->cursorRow = int(hexValue(row));
      shot->cursorColumn = int(hexValue(column));
    } else if (word == "mode" && shot) {
      std::string mode;
      words >> mode;
      shot->mode = int(hexValue(mode));
    } else if (word == "screen" && shot) {
      std::string hex;
      words >> hex;
      for (size_t i = 0; i < shot->cells.size() && 4 * i + 4 <= hex.size(); ++i)
        shot->cells[i] =
            uint16_t(hexValue(hex.substr(4 * i, 2)) | hexValue(hex.substr(4 * i + 2, 2)) << 8);
    } else if (word == "free") {
      std::string name, paragraphs;
      words >> name >> paragraphs;
      seen.free[name] = hexValue(paragraphs);
    } else if (word == "lines") {
      std::string count, rest;
      words >> count;
      std::getline(words, rest);
      std::string outcome = std::to_string(hexValue(count)) + rest;
      if (rest.rfind(" row ", 0) == 0)
        outcome =
            std::to_string(hexValue(count)) + " row " + std::to_string(hexValue(rest.substr(5)));
      seen.lines.push_back(outcome);
    } else if (word == "end") {
      ++seen.programsEnded;
      shot = nullptr;
    } else if (!word.empty()) {
      seen.strange.push_back(line);
    }
  }
}

}  // namespace dostest
