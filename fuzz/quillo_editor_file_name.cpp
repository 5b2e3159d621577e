// Arbitrary text as a typed file name into the editor's name expansion. The
// result is a full path in capitals of at most 80 characters, holds no
// character that ends a name and no "." or ".." step, and expanding it again
// gives it back.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "quillo/files/file_names.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::optional<std::string> directoryOf(uint8_t drive) {
  if (drive == 2) return "WORK\\HELP";
  if (drive == 3) return "";
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);
  pc::FileName full = quillo::expandFileName(name, ".HLS", 2, directoryOf);
  std::string_view path = full.view();

  check(path.size() >= 3 && path.size() <= 80);
  check(path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':' && path[2] == '\\');
  for (char c : path) {
    check(!(c >= 'a' && c <= 'z'));
    check(static_cast<unsigned char>(c) >= 32);
    check(std::string_view(" \"+,/;<=>[]|").find(c) == std::string_view::npos);
  }
  // Every step but a last one that the length limit may have cut short.
  size_t start = 3;
  for (size_t end; (end = path.find('\\', start)) != std::string_view::npos; start = end + 1) {
    std::string_view step = path.substr(start, end - start);
    check(!step.empty() && step != "." && step != "..");
  }
  if (path.size() < 80) check(quillo::expandFileName(path, ".HLS", 2, directoryOf) == full);
  return 0;
}
