// The BIOS at boot: the data area, the adapter's mode, the vectors, and the
// timer tick count that every BIOS call brings up to date.
#include "platform/bios.h"

#include "platform/host/printer_output.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

namespace {

namespace bda = layout::bda;

constexpr uint16_t kMemorySizeKb = 0x13;
constexpr uint16_t kPrinterPorts = 0x08;
constexpr uint16_t kMidnightFlag = 0x70;

// Equipment word: initial video mode in bits 4-5, printers in bits 14-15.
constexpr uint16_t kEquipmentColour80 = 0x0020;
constexpr uint16_t kEquipmentMono80 = 0x0030;
constexpr uint16_t kEquipmentOnePrinter = 0x4000;

// The entry points of the BIOS handlers in its ROM segment.
constexpr uint16_t kVideoEntry = 0xF065;
constexpr uint16_t kKeyboardEntry = 0xE82E;
constexpr uint16_t kPrinterEntry = 0xEFD2;

constexpr uint64_t kMsPerDay = 24ull * 3600 * 1000;
// The timer runs at 1193180 / 65536 Hz, about 18.2065 ticks a second.
uint32_t ticksAt(uint64_t msSinceMidnight) {
  return uint32_t(msSinceMidnight * 1193180 / (65536ull * 1000));
}

}  // namespace

Bios::Bios(Pc& pc) : pc_(pc) {
  Memory& m = pc_.memory();
  bool mono = pc_.settings().adapter == Adapter::mono;
  m.setWord(layout::biosData, bda::equipment,
            uint16_t((mono ? kEquipmentMono80 : kEquipmentColour80) | kEquipmentOnePrinter));
  m.setWord(layout::biosData, kPrinterPorts, 0x0378);
  m.setWord(layout::biosData, kMemorySizeKb, 640);
  m.setWord(layout::biosData, bda::keyBufferStart, bda::keyRing);
  m.setWord(layout::biosData, bda::keyBufferEnd, uint16_t(bda::keyRing + 32));
  m.setWord(layout::biosData, bda::keyHead, bda::keyRing);
  m.setWord(layout::biosData, bda::keyTail, bda::keyRing);
  setMode(mono ? 7 : 3);

  lastTimeOfDayMs_ = pc_.timeOfDayMs();
  updateTicks();

  pc_.addHandler([this](Regs& r) { video(r); }, 0, entry(0x10));
  pc_.addHandler([this](Regs& r) { keyboard(r); }, 0, entry(0x16));
  pc_.addHandler([this](Regs& r) { printer(r); }, 0, entry(0x17));
  for (uint8_t v : {0x10, 0x16, 0x17}) pc_.setVector(v, entry(v));
}

Bios::~Bios() = default;

FarPtr Bios::entry(uint8_t vector) {
  switch (vector) {
    case 0x10:
      return {layout::biosRom, kVideoEntry};
    case 0x16:
      return {layout::biosRom, kKeyboardEntry};
    case 0x17:
      return {layout::biosRom, kPrinterEntry};
    default:
      return {};
  }
}

void Bios::updateTicks() {
  Memory& m = pc_.memory();
  uint64_t now = pc_.timeOfDayMs() % kMsPerDay;
  if (now < lastTimeOfDayMs_) m.setByte(layout::biosData, kMidnightFlag, 1);
  lastTimeOfDayMs_ = now;
  uint32_t ticks = ticksAt(now);
  m.setWord(layout::biosData, bda::ticks, uint16_t(ticks));
  m.setWord(layout::biosData, uint16_t(bda::ticks + 2), uint16_t(ticks >> 16));
}

}  // namespace pc
