#include "quillo/workbench/unattended_keyboard.h"

#include "platform/bios_functions.h"
#include "platform/pc.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

constexpr uint8_t kKeyboardVector = 0x16;
constexpr uint16_t kEscKeyWord = 0x011B;

pc::Regs dos(pc::Regs r) {
  Machine().interrupt(0x21, r);
  return r;
}

uint16_t currentPsp() {
  pc::Regs r;
  r.setAh(0x62);
  return dos(r).bx;
}

}  // namespace

UnattendedKeyboard::UnattendedKeyboard() {
  pc::Regs get;
  get.ax = uint16_t(0x3500 | kKeyboardVector);
  get = dos(get);
  previous_ = {get.es, get.bx};
  entry_ = Machine().addHandler([this](pc::Regs& r) { keyboard(r); }, currentPsp());
  pc::Regs set;
  set.ax = uint16_t(0x2500 | kKeyboardVector);
  set.ds = entry_.segment;
  set.dx = entry_.offset;
  dos(set);
}

// Straight into the vector table rather than through int 21h: this also runs
// while a stop of the machine unwinds, when no service may be called.
UnattendedKeyboard::~UnattendedKeyboard() {
  Machine().setVector(kKeyboardVector, previous_);
  Machine().removeHandler(entry_);
}

// Reads and polls go on as the BIOS's own unattended read and poll, which
// say when no key will ever come instead of ending the run.
void UnattendedKeyboard::keyboard(pc::Regs& r) {
  namespace fn = pc::biosfn::keyboard;
  const bool read = r.ah() == fn::readKey || r.ah() == fn::readEnhancedKey;
  const bool poll = r.ah() == fn::peekKey || r.ah() == fn::peekEnhancedKey;
  if (!read && !poll) return Machine().callFar(previous_, r);
  pc::Regs call = r;
  call.setAh(read ? fn::readKeyUnattended : fn::peekKeyUnattended);
  Machine().callFar(previous_, call);
  const bool noKey = call.zero();
  if (read) r.ax = noKey ? kEscKeyWord : call.ax;
  if (poll && !noKey) r.ax = call.ax;
  if (poll) r.setZero(noKey);
}

}  // namespace quillo
