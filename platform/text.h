// Text helpers shared by the programs: strings with a fixed maximum length
// that carry their length (a length byte and N bytes, as a Pascal string
// does), and case handling that touches a-z only, whatever the host locale.
#pragma once
#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

constexpr char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
constexpr char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

inline std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}
inline std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

// Equal after turning a-z into A-Z; every other byte must match exactly.
constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

// A string of at most N bytes. Every operation that would make it longer
// keeps the first N bytes and drops the rest; those operations return false
// when something was dropped. Positions past the end are clamped to the end.
template <size_t N>
class BoundedString {
  static_assert(N >= 1 && N <= 255, "the length must fit in one byte");

 public:
  static constexpr size_t npos = std::string_view::npos;
  static constexpr size_t capacity() { return N; }

  constexpr BoundedString() = default;
  constexpr BoundedString(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose
  constexpr BoundedString(const char* s) : BoundedString(std::string_view(s)) {}

  constexpr size_t size() const { return len(); }
  constexpr size_t length() const { return len(); }
  constexpr bool empty() const { return len() == 0; }
  constexpr bool full() const { return len() == N; }
  constexpr const char* data() const { return chars_.data(); }
  constexpr std::string_view view() const { return {chars_.data(), len()}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  // Reading past the end gives 0, as a byte past a Pascal string's length is
  // meaningless rather than a fault.
  constexpr char operator[](size_t i) const { return i < len() ? chars_[i] : '\0'; }
  constexpr const char* begin() const { return chars_.data(); }
  constexpr const char* end() const { return chars_.data() + len(); }

  // Replaces the byte at `i`; a position past the end is ignored.
  constexpr void set(size_t i, char c) {
    if (i < len()) chars_[i] = c;
  }
  constexpr void clear() { length_ = 0; }

  constexpr bool assign(std::string_view s) {
    length_ = 0;
    return append(s);
  }
  constexpr bool append(std::string_view s) { return insert(len(), s); }
  constexpr bool append(char c) { return append(std::string_view(&c, 1)); }
  constexpr bool push_back(char c) { return append(c); }

  // Inserts at `pos`; the bytes pushed past N are lost.
  constexpr bool insert(size_t pos, std::string_view s) {
    pos = std::min(pos, len());
    size_t room = N - pos;
    size_t inserted = std::min(s.size(), room);
    size_t keptTail = std::min(len() - pos, room - inserted);
    // `s` may be a view of this string itself: take it aside before moving
    // the tail (backwards, as the ranges may overlap).
    std::array<char, N> incoming{};
    for (size_t i = 0; i < inserted; ++i) incoming[i] = s[i];
    for (size_t i = keptTail; i-- > 0;) chars_[pos + inserted + i] = chars_[pos + i];
    for (size_t i = 0; i < inserted; ++i) chars_[pos + i] = incoming[i];
    bool fitted = inserted == s.size() && keptTail == len() - pos;
    length_ = uint8_t(pos + inserted + keptTail);
    return fitted;
  }
  constexpr bool insert(size_t pos, char c) { return insert(pos, std::string_view(&c, 1)); }

  constexpr void erase(size_t pos, size_t count = npos) {
    if (pos >= len()) return;
    count = std::min(count, len() - pos);
    for (size_t i = pos + count; i < len(); ++i) chars_[i - count] = chars_[i];
    length_ = uint8_t(len() - count);
  }
  // Keeps the first `n` bytes (nothing happens when it is shorter).
  constexpr void truncate(size_t n) { length_ = uint8_t(std::min(n, len())); }
  constexpr void pop_back() {
    if (len() > 0) --length_;
  }

  constexpr BoundedString substr(size_t pos, size_t count = npos) const {
    if (pos >= len()) return {};
    return BoundedString(view().substr(pos, count));
  }

  template <size_t M>
  constexpr bool operator==(const BoundedString<M>& other) const {
    return view() == other.view();
  }
  constexpr bool operator==(std::string_view other) const { return view() == other; }
  constexpr bool operator==(const char* other) const { return view() == std::string_view(other); }
  template <size_t M>
  constexpr std::strong_ordering operator<=>(const BoundedString<M>& other) const {
    return view() <=> other.view();
  }
  constexpr std::strong_ordering operator<=>(std::string_view other) const {
    return view() <=> other;
  }

 private:
  // The length, which never exceeds N; saying so lets the compiler see it too.
  constexpr size_t len() const { return std::min<size_t>(length_, N); }

  uint8_t length_ = 0;
  std::array<char, N> chars_{};
};

template <size_t N>
BoundedString<N> upperAscii(const BoundedString<N>& s) {
  BoundedString<N> out = s;
  for (size_t i = 0; i < s.size(); ++i) out.set(i, upperAscii(s[i]));
  return out;
}

// The limits the programs work with.
using CommandText = BoundedString<64>;     // a loader command between lead-in and "/"
using LoaderFileName = BoundedString<64>;  // a file name in the loader
using FileName = BoundedString<80>;        // a file name in the workbench
using Line = BoundedString<255>;           // a source line or a message

}  // namespace pc
