// Searches in progress (find first / find next). The entries a search
// matched are kept here; the disk transfer area holds the search's number and
// how far it has got, so a program that copies its DTA can go on from the copy.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct FoundEntry {
  std::string name;  // DOS name, "NAME.EXT"
  uint8_t attributes = 0;
  uint32_t size = 0;
  uint16_t time = 0, date = 0;  // DOS packed forms
};

class SearchTable {
 public:
  static constexpr size_t kept = 32;  // searches remembered at once

  // Remembers the entries of a new search and returns its number (never 0).
  uint16_t start(std::vector<FoundEntry> entries);
  // The entries of a search, or nothing when it is unknown or forgotten.
  const std::vector<FoundEntry>* entries(uint16_t id) const;

 private:
  struct Search {
    uint16_t id = 0;
    std::vector<FoundEntry> entries;
  };
  std::array<Search, kept> searches_;
  uint16_t lastId_ = 0;
};

}  // namespace pc
