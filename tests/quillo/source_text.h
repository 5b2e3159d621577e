// Help source text for the tests: lines joined with CR LF, each ended by
// one, as the editor saves them.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillo::testing {

inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view line : lines) {
    s += line;
    s += "\r\n";
  }
  return s;
}

}  // namespace quillo::testing
