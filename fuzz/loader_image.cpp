// Arbitrary bytes as a screen image, drawn on every page slot with both
// shifts on a colour and a monochrome adapter: every byte of screen memory
// and of the mode-7 page buffers outside the target page keeps its guard
// value. Reads past the image buffer are left to the sanitizer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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

void drawAndCheck(pc::Pc& pc, int page, int shift) {
  uint8_t* memory = pc.memory().data();
  for (const Region& r : kGuarded) std::memset(memory + r.start, kGuard, r.end - r.start);
  mirtax::switches().shift = uint8_t(shift);
  mirtax::drawImage(page);
  // A rejected image draws nothing, but its message goes to the visible screen.
  bool rejected = mirtax::imageBuffer()[0] != 0x53 || mirtax::imageBuffer()[1] != 0x03;
  uint32_t visible = mirtax::pageAddress(0).linear();
  uint32_t first = mirtax::pageAddress(page).linear(), last = first + mirtax::kPageBytes;
  auto mayChange = [&](uint32_t at) {
    return (at >= first && at < last) ||
           (rejected && at >= visible && at < visible + mirtax::kPageBytes);
  };
  for (const Region& r : kGuarded)
    for (uint32_t at = r.start; at < r.end; ++at)
      if (!mayChange(at) && memory[at] != kGuard) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine colour(pc::Adapter::cga);
  static Machine mono(pc::Adapter::mono);
  for (Machine* m : {&colour, &mono}) {
    mirtax::setMachine(m->pc);
    mirtax::buildPageTable(kMonoBuffers);
    mirtax::resetScreenDefaults();
    mirtax::ImageBuffer& buffer = mirtax::imageBuffer();
    buffer.fill(0);
    std::copy_n(data, std::min(size, buffer.size()), buffer.begin());
    // Most inputs should get past the signature; an odd first byte keeps it as given.
    if (size < 1 || (data[0] & 1) == 0) {
      buffer[0] = 0x53;
      buffer[1] = 0x03;
    }
    for (int page = 0; page < mirtax::kPageSlots; ++page)
      for (int shift = 0; shift < 2; ++shift) drawAndCheck(m->pc, page, shift);
  }
  return 0;
}
