#include "quillo/editor/editor_block_files.h"

#include <cstring>
#include <string>
#include <string_view>

#include "quillo/editor/editor_storage.h"
#include "quillo/ui/text_format.h"

namespace quillo {

namespace {
constexpr uint8_t kCtrlZ = 26;
}

ReadBlockOutcome ReadBlockFile(DosFiles& files, const TextChanges& text, std::string_view name,
                               uint16_t at, uint16_t freeRoom, uint16_t& inserted) {
  inserted = 0;
  DosResult opened = files.open(name);
  if (!opened.ok()) return ReadBlockOutcome::notFound;
  uint16_t handle = opened.value;
  // A gap of 0 bytes would be filled by any file: no room either.
  if (freeRoom <= kReadBlockReserve) {
    files.close(handle);
    return ReadBlockOutcome::outOfSpace;
  }
  uint16_t gap = freeRoom - kReadBlockReserve;
  if (!text.insertGap(at, gap)) {
    files.close(handle);
    return ReadBlockOutcome::outOfSpace;
  }
  DosResult got = files.read(handle, editorFarAddress(text.bytes() + at), gap);
  files.close(handle);
  if (!got.ok() || got.value == gap) {
    text.removeBytes(at, gap);
    return got.ok() ? ReadBlockOutcome::outOfSpace : ReadBlockOutcome::readError;
  }
  const uint8_t* start = text.bytes() + at;
  const void* ctrlZ = std::memchr(start, kCtrlZ, got.value);
  uint16_t n = ctrlZ ? uint16_t(static_cast<const uint8_t*>(ctrlZ) - start) : got.value;
  // A file of LF lines or in UTF-8 goes in as the CR LF code page 437 text
  // the rest of the text is.
  const std::string_view read(reinterpret_cast<const char*>(start), n);
  if (const TextFormat format = DetectTextFormat(read); !format.isDosText()) {
    const std::string decoded = DecodeHostText(read, format).text;
    if (decoded.size() >= gap) {
      text.removeBytes(at, gap);
      return ReadBlockOutcome::outOfSpace;
    }
    std::memcpy(text.bytes() + at, decoded.data(), decoded.size());
    n = uint16_t(decoded.size());
  }
  text.removeBytes(uint16_t(at + n), uint16_t(gap - n));
  inserted = n;
  return ReadBlockOutcome::inserted;
}

WriteBlockOutcome WriteBlockFile(DosFiles& files, uint8_t* text, std::string_view name,
                                 uint16_t begin, uint16_t end) {
  DosResult created = files.create(name);
  if (!created.ok()) return WriteBlockOutcome::cannotCreate;
  uint16_t handle = created.value;
  uint16_t n = end - begin;
  uint8_t behind = text[end];
  text[end] = kCtrlZ;
  DosResult wrote = files.write(handle, editorFarAddress(text + begin), uint16_t(n + 1));
  text[end] = behind;
  DosResult closed = files.close(handle);
  if (!wrote.ok() || wrote.value < n || !closed.ok()) {
    files.remove(name);
    return WriteBlockOutcome::diskFull;
  }
  return WriteBlockOutcome::written;
}

}  // namespace quillo
