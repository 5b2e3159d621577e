/*
 * Numbers pick one of 32 slots by remainder, so search 33 overwrites search 1, whose number then
 * fails the id check.
 */
#include "platform/dos_search.h"

namespace pc {

uint16_t SearchTable::start(std::vector<FoundEntry> entries) {
  lastId_ = uint16_t(lastId_ + 1);
  if (lastId_ == 0) lastId_ = 1;
  searches_[lastId_ % kept] = {lastId_, std::move(entries)};
  return lastId_;
}

const std::vector<FoundEntry>* SearchTable::entries(uint16_t id) const {
  const Search& s = searches_[id % kept];
  return id != 0 && s.id == id ? &s.entries : nullptr;
}

}  // namespace pc
