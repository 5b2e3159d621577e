#include "platform/pc.h"

#include <exception>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/host/clock.h"
#include "platform/layout.h"

namespace pc {

namespace {

uint64_t realMs() {
  return host::monotonicMs();
}

uint64_t hostTimeOfDayMs() {
  return host::timeOfDayMs();
}

constexpr uint16_t kRetracePort = 0x3DA;
constexpr uint16_t kColourModeControl = 0x3D8;
constexpr uint16_t kMonoModeControl = 0x3B8;
constexpr uint16_t kMonoStatusPort = 0x3BA;

}  // namespace

Pc::Pc(const Settings& settings, FrontEnd& frontEnd)
    : settings_(settings),
      display_(frontEnd),
      keyInput_(frontEnd),
      childInput_(frontEnd),
      timeSource_(frontEnd),
      speaker_(frontEnd),
      bootRealMs_(realMs()),
      bootTimeOfDayMs_(hostTimeOfDayMs()) {
  forgetCachedHandlers();
  if (settings_.adapter == Adapter::ega) memory_.write(layout::egaRom, 0x001E, "IBM", 3);
  bios_ = std::make_unique<Bios>(*this);
  dos_ = std::make_unique<Dos>(*this);
}

Pc::~Pc() = default;

FarPtr Pc::vector(uint8_t n) const {
  return memory_.farPtr(layout::vectorTable, uint16_t(n * 4));
}

void Pc::setVector(uint8_t n, FarPtr entry) {
  memory_.setFarPtr(layout::vectorTable, uint16_t(n * 4), entry);
}

FarPtr Pc::addHandler(Handler handler, uint16_t ownerPsp, std::optional<FarPtr> entry) {
  FarPtr at = entry ? *entry : FarPtr{layout::handlerArea, nextHandlerOffset_};
  if (!entry) nextHandlerOffset_ = uint16_t(nextHandlerOffset_ + 0x10);
  auto& slot = handlers_[at.packed()];
  if (slot && callDepth_ > 0) retiredHandlers_.push_back(std::move(slot));
  auto* const* function = handler.target<void (*)(Regs&)>();
  void (*direct)(Regs&) = function ? *function : nullptr;
  slot = std::make_unique<HandlerEntry>(HandlerEntry{std::move(handler), direct, ownerPsp});
  forgetCachedHandlers();
  return at;
}

void Pc::removeHandler(FarPtr entry) {
  auto it = handlers_.find(entry.packed());
  if (it == handlers_.end()) return;
  if (callDepth_ > 0) retiredHandlers_.push_back(std::move(it->second));
  handlers_.erase(it);
  plainRunChecks_.erase(entry.packed());
  forgetCachedHandlers();
}

void Pc::setPlainRunCheck(FarPtr entry, PlainRunCheck check) {
  if (check)
    plainRunChecks_[entry.packed()] = check;
  else
    plainRunChecks_.erase(entry.packed());
}

Pc::PlainRunCheck Pc::plainRunCheck(FarPtr entry) const {
  auto it = plainRunChecks_.find(entry.packed());
  return it == plainRunChecks_.end() ? nullptr : it->second;
}

bool Pc::isHandler(FarPtr entry) const {
  return handlers_.count(entry.packed()) != 0;
}

// The cache check stays inline in callFar; the map lookup does not.
inline const Pc::CachedHandler* Pc::findHandler(uint32_t packedEntry) {
  const CachedHandler& cached = handlerCache_[cacheSlot(packedEntry)];
  if (cached.packedEntry == packedEntry) [[likely]]
    return &cached;
  return cacheHandler(packedEntry);
}

const Pc::CachedHandler* Pc::cacheHandler(uint32_t packedEntry) {
  auto it = handlers_.find(packedEntry);
  if (it == handlers_.end()) return nullptr;
  HandlerEntry* held = it->second.get();
  CachedHandler& cached = handlerCache_[cacheSlot(packedEntry)];
  cached = {packedEntry, held->owner, held->direct, held};
  return &cached;
}

void Pc::tick() {
  if (stopHolds_ == 0 && std::uncaught_exceptions() == 0) display_.tick(*this);
}

void Pc::interrupt(uint8_t n, Regs& regs) {
  ++activity_;
  tick();
  callFar(vector(n), regs);
}

void Pc::callFar(FarPtr entry, Regs& regs) {
  const CachedHandler* found = findHandler(entry.packed());
  if (!found) return;  // an IRET
  const uint16_t owner = found->owner;
  if (owner != 0 && owner != dos_->currentPsp()) {
    callResidentHandler(*found, regs);
    return;
  }
  // Taken before the call: a handler that adds or removes handlers empties
  // the cache, and a removed entry lives on in retiredHandlers_.
  HandlerEntry* held = found->entry;
  void (*direct)(Regs&) = found->direct;
  CallDepth depth(*this);
  if (direct)
    direct(regs);
  else
    held->handler(regs);
}

// A handler of a program other than the running one: its own end, raised
// inside, ends that program only and the call returns.
void Pc::callResidentHandler(const CachedHandler& found, Regs& regs) {
  HandlerEntry* held = found.entry;
  void (*direct)(Regs&) = found.direct;
  const uint16_t owner = found.owner;
  CallDepth depth(*this);
  try {
    if (direct)
      direct(regs);
    else
      held->handler(regs);
  } catch (const ProcessEnd& end) {
    if (end.psp != owner) throw;
    dos_->endResident(owner);
  }
}

uint8_t Pc::in(uint16_t port) {
  ++activity_;
  switch (port) {
    case kRetracePort:
    case kMonoStatusPort: {
      // Display enable (bit 0) and vertical retrace (bit 3) toggle on every
      // read, so a wait for either edge ends after a read or two.
      retracePhase_ ^= 0x09;
      return retracePhase_;
    }
    case kColourModeControl:
    case kMonoModeControl:
      return bios_->modeControl();
    default:
      return 0xFF;
  }
}

void Pc::out(uint16_t port, uint8_t value) {
  ++activity_;
  if (port == kColourModeControl || port == kMonoModeControl)
    memory_.setByte(layout::biosData, layout::bda::modeControl, value);
}

uint64_t Pc::now() const {
  return timeSource_.virtualClock() ? virtualMs_ : realMs() - bootRealMs_ + virtualMs_;
}

void Pc::delay(uint32_t ms) {
  ++activity_;
  tick();
  if (ms > 0) display_.idle(*this, true);
  if (timeSource_.virtualClock()) {
    virtualMs_ += ms;
    return;
  }
  uint64_t until = realMs() + ms;
  while (realMs() < until) {
    tick();
    // What the program drew before pausing is seen during the pause.
    display_.idle(*this, true);
    host::sleepMs(1);
  }
  // A sleep that overran the pause (a busy host) must not end it unseen.
  display_.idle(*this, true);
}

// The host's time of day read once at boot and carried on by the monotonic
// clock (plus the virtual time of headless delays): cheap enough for every call.
uint64_t Pc::timeOfDayMs() const {
  return (bootTimeOfDayMs_ + (realMs() - bootRealMs_) + virtualMs_) % (24ull * 3600 * 1000);
}

void Pc::recordTone(uint32_t frequency, uint32_t ms) {
  // The record keeps the latest tones: a program that beeps for ever must not
  // grow the PC without bound.
  if (tones_.size() >= kToneRecord) tones_.erase(tones_.begin(), tones_.begin() + kToneRecord / 2);
  tones_.push_back({frequency, ms});
}

void Pc::tone(uint32_t frequency, uint32_t ms) {
  recordTone(frequency, ms);
  speaker_.tone(frequency, ms);
  delay(ms);
}

void Pc::bell(uint32_t frequency, uint32_t ms) {
  recordTone(frequency, ms);
  speaker_.tone(frequency, ms);
  ++activity_;
  tick();
  if (timeSource_.virtualClock()) virtualMs_ += ms;
}

uint16_t Pc::textSegment() const {
  return memory_.byte(layout::biosData, layout::bda::videoMode) == 7 ? layout::monoText
                                                                     : layout::colourText;
}

}  // namespace pc
