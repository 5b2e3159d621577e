// Any bytes as a host text file: reading them as DOS text and writing that
// back must give the same bytes, and the DOS text must be CR LF lines when
// the file had LF lines.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quillo/files/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const quillo::TextFormat format = quillo::DetectTextFormat(file);
  const quillo::DecodedText decoded = quillo::DecodeHostText(file, format);
  if (quillo::EncodeHostText(decoded.text, format, decoded.kept) != file) std::abort();
  if (format.lineEnds == quillo::LineEnds::lf) {
    const std::string_view text = decoded.text;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
      if (at == 0 || text[at - 1] != '\r') std::abort();
  }
  return 0;
}
