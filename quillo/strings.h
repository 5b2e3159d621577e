// String operations of the workbench on length-limited strings. Each one
// comes twice: for a BoundedString<N>, keeping its limit, and for any text
// (a literal, a view), giving a `String` of 255 characters at most. Results
// never grow past the limit: what does not fit is cut.
#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace quillo {

// The workbench's general string: a message, a prompt, a source line.
using String = pc::Line;

// Code page 437 letters. UpperCaseChar turns a-z into A-Z and the lower-case
// letters that have a capital in the code page into that capital (e-acute,
// a/o/u-umlaut, a-ring, ae, c-cedilla, n-tilde); LowerCaseChar changes A-Z only.
char UpperCaseChar(char c);
constexpr char LowerCaseChar(char c) {
  return pc::lowerAscii(c);
}

// An optional sign and decimal digits, after leading blanks, and nothing else;
// nothing when the text is empty, holds anything else or overflows an int.
std::optional<int> ParseInteger(std::string_view text);

// `n` copies of `c` (at most 255).
String RepeatChar(char c, size_t n);

// Cut to `n` characters, then padded with blanks to `n` (at most the limit).
template <size_t N>
pc::BoundedString<N> PadRight(const pc::BoundedString<N>& s, size_t n) {
  n = std::min(n, N);
  pc::BoundedString<N> out = s.substr(0, n);
  while (out.size() < n) out.append(' ');
  return out;
}
inline String PadRight(std::string_view s, size_t n) {
  return PadRight(String(s), n);
}

template <size_t N>
pc::BoundedString<N> TrimRight(const pc::BoundedString<N>& s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}
inline String TrimRight(std::string_view s) {
  return TrimRight(String(s));
}

template <size_t N>
pc::BoundedString<N> TrimLeft(const pc::BoundedString<N>& s) {
  size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  return s.substr(start);
}
inline String TrimLeft(std::string_view s) {
  return TrimLeft(String(s));
}

template <size_t N>
pc::BoundedString<N> UpperCase(const pc::BoundedString<N>& s) {
  pc::BoundedString<N> out = s;
  for (size_t i = 0; i < s.size(); ++i) out.set(i, UpperCaseChar(s[i]));
  return out;
}
inline String UpperCase(std::string_view s) {
  return UpperCase(String(s));
}

template <size_t N>
pc::BoundedString<N> LowerCase(const pc::BoundedString<N>& s) {
  pc::BoundedString<N> out = s;
  for (size_t i = 0; i < s.size(); ++i) out.set(i, LowerCaseChar(s[i]));
  return out;
}
inline String LowerCase(std::string_view s) {
  return LowerCase(String(s));
}

// Takes the first word off `s`: leading blanks are removed, then the
// characters up to the next blank (or the end) and that blank. Returns the
// word as an integer, 0 when it is not one.
template <size_t N>
int NextNumber(pc::BoundedString<N>& s) {
  s = TrimLeft(s);
  size_t blank = s.view().find(' ');
  size_t wordLength = blank == std::string_view::npos ? s.size() : blank;
  std::optional<int> value = ParseInteger(s.view().substr(0, wordLength));
  s.erase(0, wordLength + 1);
  return value.value_or(0);
}

}  // namespace quillo
