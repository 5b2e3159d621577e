// Arbitrary terminal input into the key decoder. The first byte chooses how
// the rest is cut into reads and whether it is UTF-8. However the reads are
// cut, the keys must come out the same; a flush leaves nothing held; no key
// word is 0; no byte makes more than one key.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frontends/key_decoder.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<uint16_t> decodeInReads(std::string_view in, size_t readSize, bool utf8,
                                    bool flushEachRead) {
  pc::KeyDecoder decoder(utf8);
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < in.size(); i += readSize) {
    decoder.feed(in.substr(i, readSize), keys);
    if (flushEachRead) {
      decoder.flush(keys);
      check(!decoder.pending());
    }
  }
  decoder.flush(keys);
  check(!decoder.pending());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t plan = data[0];
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  bool utf8 = !(plan & 0x80);

  std::vector<uint16_t> whole = decodeInReads(in, in.size() + 1, utf8, false);
  std::vector<uint16_t> cut = decodeInReads(in, (plan & 7) + 1, utf8, false);
  check(whole == cut);
  check(whole.size() <= in.size());
  for (uint16_t key : whole) check(key != 0);

  std::vector<uint16_t> flushed = decodeInReads(in, ((plan >> 3) & 7) + 1, utf8, true);
  check(flushed.size() <= in.size());
  for (uint16_t key : flushed) check(key != 0);
  return 0;
}
