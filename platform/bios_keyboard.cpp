// BIOS keyboard service, int 16h, over the key ring and shift flags in the
// data area, which programs may also read and write directly.
#include <cstring>

#include "platform/bios.h"
#include "platform/bios_functions.h"
#include "platform/frontend.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

namespace {

namespace bda = layout::bda;

constexpr uint16_t kExtendedShiftFlags = 0x18;
constexpr uint16_t kKeyboardStatus = 0x96;  // right Ctrl and Alt in bits 2 and 3

// Screen memory the quiet rule watches: B000h:0000-7FFF and B800h:0000-7FFF.
constexpr uint32_t kScreenStart = uint32_t(layout::monoText) << 4;
constexpr uint32_t kScreenBytes = 0x10000;

struct Ring {
  uint16_t start, end;
};

// The ring's bounds from 0040h:0080h/0082h, or the standard 16 words when a
// program has left something there that cannot be a ring.
Ring ringOf(const Memory& m) {
  uint16_t start = m.word(layout::biosData, bda::keyBufferStart);
  uint16_t end = m.word(layout::biosData, bda::keyBufferEnd);
  if (end <= start || end - start < 4 || (end - start) % 2 != 0)
    return {bda::keyRing, uint16_t(bda::keyRing + 32)};
  return {start, end};
}

uint16_t advance(const Ring& ring, uint16_t pointer) {
  uint16_t next = uint16_t(pointer + 2);
  return (next >= ring.end || next < ring.start) ? ring.start : next;
}

}  // namespace

bool Bios::pushKey(uint16_t keyWord) {
  Memory& m = pc_.memory();
  Ring ring = ringOf(m);
  uint16_t tail = m.word(layout::biosData, bda::keyTail);
  uint16_t next = advance(ring, tail);
  if (next == m.word(layout::biosData, bda::keyHead)) return false;
  m.setWord(layout::biosData, tail, keyWord);
  m.setWord(layout::biosData, bda::keyTail, next);
  return true;
}

std::optional<uint16_t> Bios::popKey() {
  std::optional<uint16_t> key = peekKey();
  if (key) {
    Memory& m = pc_.memory();
    uint16_t head = m.word(layout::biosData, bda::keyHead);
    m.setWord(layout::biosData, bda::keyHead, advance(ringOf(m), head));
  }
  return key;
}

std::optional<uint16_t> Bios::peekKey() const {
  const Memory& m = pc_.memory();
  uint16_t head = m.word(layout::biosData, bda::keyHead);
  if (head == m.word(layout::biosData, bda::keyTail)) return std::nullopt;
  return m.word(layout::biosData, head);
}

uint8_t Bios::shiftFlags() const {
  return pc_.memory().byte(layout::biosData, bda::shiftFlags);
}

void Bios::setShiftFlags(uint8_t flags) {
  pc_.memory().setByte(layout::biosData, bda::shiftFlags, flags);
}

void Bios::keyboard(Regs& r) {
  namespace fn = biosfn::keyboard;
  updateTicks();
  // The enhanced functions (10h-12h) see the same ring as the old ones: the
  // ring holds only what the front end and programs put there.
  switch (r.ah()) {
    case fn::readKey:
    case fn::readEnhancedKey:
      while (!peekKey()) pc_.keyInput().waitForKey(pc_);
      r.ax = *popKey();
      break;
    case fn::peekKey:
    case fn::peekEnhancedKey:
      pollKeyboard(r);
      break;
    case fn::readShiftFlags:
      r.setAl(shiftFlags());
      keepPollQuiet();
      break;
    case fn::readEnhancedShiftFlags:
      readExtendedShiftFlags(r);
      break;
    case fn::storeKey:
      r.setAl(pushKey(r.cx) ? 0 : 1);
      break;
    case fn::readKeyUnattended:
      readKeyUnattended(r);
      break;
    case fn::peekKeyUnattended:
      peekKeyUnattended(r);
      break;
    default:
      break;
  }
}

void Bios::readExtendedShiftFlags(Regs& r) {
  keepPollQuiet();
  const Memory& m = pc_.memory();
  uint8_t extended = m.byte(layout::biosData, kExtendedShiftFlags);
  uint8_t status = m.byte(layout::biosData, kKeyboardStatus);
  // Left Ctrl/Alt and the held lock keys from 0018h, SysRq moved to bit 7,
  // right Ctrl/Alt from 0096h.
  r.setAh(uint8_t((extended & 0x73) | ((extended & 0x04) << 5) | (status & 0x0C)));
  r.setAl(shiftFlags());
}

bool Bios::noKeyWillCome() const {
  return !peekKey() && pc_.keyInput().keysExhausted();
}

namespace {

// Runs a call into the front end's key input; false when the front end ended
// the run because no key will ever come. The script's last steps (a <dump>, an
// <idle>) are carried out on the way there.
template <typename Call>
bool unlessKeysRunOut(Call call) {
  try {
    call();
    return true;
  } catch (const MachineStop& stop) {
    if (stop.reason != MachineStop::Reason::keysExhausted) throw;
    return false;
  }
}

}  // namespace

void Bios::readKeyUnattended(Regs& r) {
  bool keyCame = !noKeyWillCome() && unlessKeysRunOut([&] {
    while (!peekKey()) pc_.keyInput().waitForKey(pc_);
  });
  if (keyCame) r.ax = *popKey();
  r.setZero(!keyCame);
}

void Bios::peekKeyUnattended(Regs& r) {
  if (noKeyWillCome() || !unlessKeysRunOut([&] { pollKeyboard(r); })) r.setZero(true);
}

// A poll that finds the ring empty asks the front end for input. It is quiet
// when the poll before it found nothing too and, in between, no other service
// than shift-state reads was called (the activity count moved by this call's
// own interrupt at most) and screen memory did not change.
void Bios::pollKeyboard(Regs& r) {
  std::optional<uint16_t> key = peekKey();
  bool sameScreen = false;
  if (!key) {
    // The screen is compared only when the rest would make the poll quiet.
    bool idle = lastPollEmpty_ && pc_.activity() - lastPollActivity_ <= 1;
    sameScreen = idle && screenUnchanged();
    bool quiet = idle && sameScreen;
    pc_.keyInput().pollKey(pc_, quiet);
    key = peekKey();
  }
  if (key) {
    lastPollEmpty_ = false;
    r.ax = *key;
    r.setZero(false);
    return;
  }
  lastPollEmpty_ = true;
  lastPollActivity_ = pc_.activity();
  if (!sameScreen) takeScreenSnapshot();
  r.setZero(true);
}

// A program that waits for a key often reads the shift state between its
// polls (to show the lock keys): such a read leaves the next poll quiet.
void Bios::keepPollQuiet() {
  if (lastPollEmpty_ && pc_.activity() - lastPollActivity_ <= 1) lastPollActivity_ = pc_.activity();
}

bool Bios::screenUnchanged() const {
  return screenSnapshot_.size() == kScreenBytes &&
         std::memcmp(screenSnapshot_.data(), pc_.memory().data() + kScreenStart, kScreenBytes) == 0;
}

void Bios::takeScreenSnapshot() {
  // A plain copy into the kept buffer: vector::assign copies with memmove,
  // which the address sanitizer does one byte at a time.
  screenSnapshot_.resize(kScreenBytes);
  std::memcpy(screenSnapshot_.data(), pc_.memory().data() + kScreenStart, kScreenBytes);
}

}  // namespace pc
