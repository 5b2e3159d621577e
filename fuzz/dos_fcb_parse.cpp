// Arbitrary command-line text into the FCB name parser (DOS function 29h).
// The first byte is the option byte. The parse never reads past the text,
// gives one of its three answers, leaves capitals (or what was kept) in the
// fields, and parsing the consumed part alone gives the same fields.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/dos_fcb.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0] & 0x0F;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  pc::FcbFields fields;
  fields.fill('#');
  pc::FcbParseResult result = pc::parseFcbName(text, options, fields);
  check(result.consumed <= text.size());
  check(result.status == 0x00 || result.status == 0x01 || result.status == 0xFF);
  for (size_t i = 1; i < fields.size(); ++i) check(fields[i] < 'a' || fields[i] > 'z');

  pc::FcbFields again;
  again.fill('#');
  pc::FcbParseResult prefix = pc::parseFcbName(text.substr(0, result.consumed), options, again);
  check(prefix.consumed == result.consumed);
  check(prefix.status == result.status);
  check(again == fields);
  return 0;
}
