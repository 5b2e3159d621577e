// Arbitrary bytes as screen output through the installed command channel:
// byte pairs pick the video function (0Eh, 09h, 02h, 03h) and its character or
// cursor. The command count never passes 64, and apart from the screen, the
// BIOS data area and the loader's stack copy area no byte of PC memory
// changes (the caller's stack words come back as they were).
//
// The memory that must not change is the same before every input (an input
// that changed it stopped the run), so it is captured once, right after the
// first installation, and compared range by range with memcmp, which the
// fuzzer's comparison hooks do not slow down the way a byte loop is.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "loader/channel.h"
#include "loader/machine.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace {

constexpr mirtax::ChannelPlacement kPlacement{0x5000, {0x5000, 0x0110}, 0x5100, 0x0E00};
constexpr uint16_t kCallerStack = 0x3000;

struct Machine {
  Machine() : pc(settings, fe) {}
  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  pc::Pc pc;
};

Machine& machine() {
  static Machine m;
  return m;
}

void check() {
  if (mirtax::commandCount() > mirtax::commandBufferSize) std::abort();
}

pc::Regs video(uint16_t ax, uint16_t dx, uint16_t sp) {
  pc::Regs r;
  r.ax = ax;
  r.bx = 0x0007;
  r.cx = 1;
  r.dx = dx;
  r.ss = kCallerStack;
  r.sp = sp;
  machine().pc.interrupt(0x10, r);
  check();
  return r;
}

// Takes the text like the interpreter; an odd first character also writes a
// command of its own, which meets the busy flag.
void fakeInterpreter() {
  std::string_view text = mirtax::commandText();
  bool nested = !text.empty() && (text[0] & 1);
  mirtax::clearCommand();
  if (nested)
    for (uint8_t c : {uint8_t(0xFF), uint8_t(0xFF), uint8_t('N'), uint8_t('/')})
      video(uint16_t(0x0E00 | c), 0, 0xFFF8);
}

struct Range {
  uint32_t start, end;
};

// PC memory outside the BIOS data area, the video memory and the loader's
// stack copy area: the only places the channel may write.
const std::vector<Range>& fixedRanges() {
  static const std::vector<Range> ranges = [] {
    const uint32_t stackTop = (uint32_t(kPlacement.stackSegment) << 4) + kPlacement.stackTop;
    const uint32_t stackCopy = 2u * (8 + mirtax::maxCopiedStackWords);
    std::vector<Range> free = {
        {0x400, 0x500}, {stackTop - stackCopy, stackTop}, {0xA0000, 0xC0000}};
    std::sort(free.begin(), free.end(), [](Range a, Range b) { return a.start < b.start; });
    std::vector<Range> fixed;
    uint32_t at = 0;
    for (Range r : free) {
      if (r.start > at) fixed.push_back({at, r.start});
      at = std::max(at, r.end);
    }
    if (at < pc::Memory::size) fixed.push_back({at, pc::Memory::size});
    return fixed;
  }();
  return ranges;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& m = machine();
  mirtax::setMachine(m.pc);
  mirtax::setInterpreter(fakeInterpreter);
  mirtax::installChannel(mirtax::ChannelVariant::video, kPlacement);

  static const std::vector<uint8_t> before(m.pc.memory().data(),
                                           m.pc.memory().data() + pc::Memory::size);
  // 256 calls an input at most: enough to fill and overrun the command buffer;
  // longer inputs only repeat what shorter ones do.
  size = std::min(size, size_t(512));

  for (size_t i = 0; i + 1 < size; i += 2) {
    const uint8_t op = data[i], value = data[i + 1];
    // The caller's stack pointer varies so that copies near the segment end are met.
    const uint16_t sp = (op & 0x80) ? uint16_t(0xFF80 | (op & 0x7F)) : 0x1000;
    switch (op & 3) {
      case 0:
        video(uint16_t(0x0E00 | value), 0, sp);
        break;
      case 1:
        video(uint16_t(0x0900 | value), 0, sp);
        break;
      case 2:
        video(0x0200, uint16_t((value % 25) << 8 | (value % 80)), sp);
        break;
      default:
        video(0x0300, 0, sp);
        break;
    }
  }

  const uint8_t* after = m.pc.memory().data();
  for (const Range& r : fixedRanges())
    if (std::memcmp(before.data() + r.start, after + r.start, r.end - r.start) != 0) std::abort();
  mirtax::uninstallChannel();
  return 0;
}
