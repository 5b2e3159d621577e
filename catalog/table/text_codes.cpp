/*
 * Pure ASCII text is returned as it is in both directions; other text goes through iconv. On the
 * way to code page 437 it is first widened to UTF-32, so that characters can be converted one at a
 * time, counted when they have no match, and cached. The iconv descriptors and the cache belong to
 * the converter object and are used without a lock.
 */
#include "catalog/table/text_codes.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace catalog {

namespace {

iconv_t cd(void* p) {
  return static_cast<iconv_t>(p);
}

bool allAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Converts all of IN; false when iconv stops on it.
bool convert(void* converter, std::string_view in, std::string& out) {
  // Puts the descriptor back in its initial state, since an earlier call may have stopped in the
  // middle of a text.
  iconv(cd(converter), nullptr, nullptr, nullptr, nullptr);
  char* from = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[1024];
  while (left > 0) {
    char* to = buffer;
    size_t room = sizeof buffer;
    size_t done = iconv(cd(converter), &from, &left, &to, &room);
    out.append(buffer, size_t(to - buffer));
    // E2BIG only means that the buffer is full, so the loop goes on with the rest. Invalid or
    // cut-off input ends the conversion, with what was converted so far left in OUT.
    if (done == size_t(-1) && errno != E2BIG) return false;
  }
  // A call without input writes out whatever the descriptor still holds back.
  char* to = buffer;
  size_t room = sizeof buffer;
  iconv(cd(converter), nullptr, nullptr, &to, &room);
  out.append(buffer, size_t(to - buffer));
  return true;
}

}  // namespace

Cp437Converter::Cp437Converter()
    : toUtf32_(iconv_open("UTF-32LE", "UTF-8")),
      toCp437_(iconv_open("CP437//TRANSLIT", "UTF-32LE")),
      fromCp437_(iconv_open("UTF-8", "CP437")) {}

Cp437Converter::~Cp437Converter() {
  // A descriptor that iconv_open could not provide is -1 and must not be closed.
  for (void* c : {toUtf32_, toCp437_, fromCp437_})
    if (cd(c) != iconv_t(-1)) iconv_close(cd(c));
}

// iconv takes its transliterations from the locale's character type; the C
// locale has few, C.UTF-8 has the usual ones (accents dropped, and so on).
class TransliterationLocale {
 public:
  TransliterationLocale() {
    // Made once and kept for the whole run. When the system lacks this locale, nothing is switched
    // and old_ stays null.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (utf8) old_ = uselocale(utf8);
  }
  ~TransliterationLocale() {
    if (old_) uselocale(old_);
  }

 private:
  locale_t old_ = locale_t(0);
};

const Cp437Converter::Mapped& Cp437Converter::character(char32_t c) {
  auto found = cache_.find(c);
  if (found != cache_.end()) return found->second;
  TransliterationLocale locale;
  Mapped m;
  // Little-endian bytes, as toCp437_ expects: U+20AC becomes AC 20 00 00.
  unsigned char utf32[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                            static_cast<unsigned char>(c >> 16),
                            static_cast<unsigned char>(c >> 24)};
  bool ok = cd(toCp437_) != iconv_t(-1) &&
            convert(toCp437_, std::string_view(reinterpret_cast<char*>(utf32), 4), m.bytes);
  // Transliteration gives "?" for a character it has no stand-in for.
  m.unmappable = !ok || m.bytes.empty() || m.bytes == "?";
  if (m.unmappable) m.bytes.assign(1, '?');
  // References into an unordered_map survive later insertions, so the result stays usable while
  // the cache grows.
  return cache_.emplace(c, std::move(m)).first->second;
}

// Adds to UNMAPPABLE without resetting it, so a caller can total several texts; a repeated
// character counts each time, cached or not.
std::optional<std::string> Cp437Converter::fromUtf8(std::string_view utf8, int& unmappable) {
  if (allAscii(utf8)) return std::string(utf8);
  std::string utf32;
  if (cd(toUtf32_) == iconv_t(-1) || !convert(toUtf32_, utf8, utf32)) return std::nullopt;
  std::string out;
  for (size_t i = 0; i + 4 <= utf32.size(); i += 4) {
    char32_t c = char32_t(static_cast<unsigned char>(utf32[i])) |
                 char32_t(static_cast<unsigned char>(utf32[i + 1])) << 8 |
                 char32_t(static_cast<unsigned char>(utf32[i + 2])) << 16 |
                 char32_t(static_cast<unsigned char>(utf32[i + 3])) << 24;
    // Besides saving a lookup, this keeps a real "?" away from character(), which would take it
    // for a failed transliteration.
    if (c < 0x80) {
      out.push_back(char(c));
      continue;
    }
    const Mapped& m = character(c);
    if (m.unmappable) ++unmappable;
    out += m.bytes;
  }
  return out;
}

std::string Cp437Converter::toUtf8(std::string_view cp437) {
  if (allAscii(cp437)) return std::string(cp437);
  std::string out;
  // When the conversion is not possible, the bytes come back unchanged and any partial output is
  // dropped.
  if (cd(fromCp437_) == iconv_t(-1) || !convert(fromCp437_, cp437, out)) return std::string(cp437);
  return out;
}

}  // namespace catalog
