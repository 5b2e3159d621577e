// Arbitrary bytes as a screen image, drawn on a page slot with a shift on a
// colour or a monochrome adapter, as the first byte says: every byte of screen memory
// and of the mode-7 page buffers outside the target page keeps its guard
// value. Reads past the image buffer are left to the sanitizer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "loader/machine.h"
#include "loader/screen_image.h"
#include "loader/screen_model.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace {

constexpr uint16_t kMonoBuffers = 0x8000;
constexpr uint8_t kGuard = 0xA5;

struct Region {
  uint32_t start, end;
};
// Colour and monochrome text memory, and the mode-7 page buffers.
constexpr Region kGuarded[] = {
    {0xB0000, 0xC0000}, {uint32_t(kMonoBuffers) << 4, (uint32_t(kMonoBuffers) << 4) + 0x3000}};

struct Machine {
  explicit Machine(pc::Adapter adapter) : settings(make(adapter)), pc(settings, fe) {}
  static pc::Settings make(pc::Adapter adapter) {
    pc::Settings s;
    s.adapter = adapter;
    return s;
  }
  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  pc::Pc pc;
};

// A block of guard bytes as large as the largest guarded region, to compare with.
const uint8_t* guardBlock() {
  static const std::vector<uint8_t> block(0x10000, kGuard);
  return block.data();
}

// True when [start, end) of memory holds only guard bytes.
bool guarded(const uint8_t* memory, uint32_t start, uint32_t end) {
  for (uint32_t at = start; at < end;) {
    uint32_t n = std::min<uint32_t>(end - at, 0x10000);
    if (std::memcmp(memory + at, guardBlock(), n) != 0) return false;
    at += n;
  }
  return true;
}

// Checks every guarded byte outside the spans the draw may write, then puts the
// guard back into those spans only: the rest still holds it for the next draw.
// memcmp keeps the fuzzer's comparison hooks out of the byte-by-byte work.
void drawAndCheck(pc::Pc& pc, int page, int shift) {
  uint8_t* memory = pc.memory().data();
  mirtax::switches().shift = uint8_t(shift);
  mirtax::drawImage(page);
  // A rejected image draws nothing, but its message goes to the visible screen.
  bool rejected = mirtax::imageBuffer()[0] != 0x53 || mirtax::imageBuffer()[1] != 0x03;
  uint32_t visible = mirtax::pageAddress(0).linear();
  uint32_t first = mirtax::pageAddress(page).linear();
  std::vector<Region> written = {{first, first + pc::layout::textPageBytes}};
  if (rejected) written.push_back({visible, visible + pc::layout::textPageBytes});
  std::sort(written.begin(), written.end(), [](Region a, Region b) { return a.start < b.start; });
  for (const Region& r : kGuarded) {
    uint32_t at = r.start;
    for (const Region& w : written) {
      uint32_t stop = std::clamp(w.start, at, r.end);
      if (!guarded(memory, at, stop)) std::abort();
      at = std::clamp(w.end, at, r.end);
    }
    if (!guarded(memory, at, r.end)) std::abort();
  }
  for (const Region& w : written) std::memset(memory + w.start, kGuard, w.end - w.start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine colour(pc::Adapter::cga);
  static Machine mono(pc::Adapter::mono);
  static bool filled = [] {
    for (Machine* m : {&colour, &mono})
      for (const Region& r : kGuarded)
        std::memset(m->pc.memory().data() + r.start, kGuard, r.end - r.start);
    return true;
  }();
  (void)filled;
  if (size < 1) return 0;
  // The first byte picks the adapter, the page slot and the shift (one draw an
  // input keeps the runs fast); the rest is the image. An odd first byte keeps
  // the image's signature as given, an even one puts the valid one in place so
  // that most inputs get past it.
  const uint8_t pick = data[0];
  Machine* m = (pick & 0x20) ? &mono : &colour;
  const int page = (pick >> 1) % mirtax::kPageSlots, shift = (pick >> 4) & 1;
  mirtax::setMachine(m->pc);
  mirtax::buildPageTable(kMonoBuffers);
  mirtax::resetScreenDefaults();
  mirtax::ImageBuffer& buffer = mirtax::imageBuffer();
  buffer.fill(0);
  std::copy_n(data + 1, std::min(size - 1, buffer.size()), buffer.begin());
  if ((pick & 1) == 0) {
    buffer[0] = 0x53;
    buffer[1] = 0x03;
  }
  drawAndCheck(m->pc, page, shift);
  return 0;
}
