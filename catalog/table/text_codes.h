// Text between UTF-8 (CSV files) and code page 437 (the table and the screens)
// through iconv.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace catalog {

class Cp437Converter {
 public:
  Cp437Converter();
  ~Cp437Converter();
  Cp437Converter(const Cp437Converter&) = delete;
  Cp437Converter& operator=(const Cp437Converter&) = delete;

  // UTF-8 to code page 437 with transliteration; characters with no stand-in
  // become "?" and are counted in UNMAPPABLE. Nothing when UTF8 is not valid.
  std::optional<std::string> fromUtf8(std::string_view utf8, int& unmappable);
  // Code page 437 to UTF-8.
  std::string toUtf8(std::string_view cp437);

 private:
  struct Mapped {
    std::string bytes;
    bool unmappable;
  };
  const Mapped& character(char32_t c);

  void* toUtf32_;
  void* toCp437_;
  void* fromCp437_;
  std::unordered_map<char32_t, Mapped> cache_;
};

}  // namespace catalog
