#include "quillo/workbench/unattended_keyboard.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "quillo/ui/machine.h"

namespace quillo {

namespace {

constexpr uint8_t kKeyboardVector = 0x16;
constexpr uint16_t kEscKeyWord = 0x011B;

pc::Regs dos(pc::Regs r) {
  machine().interrupt(0x21, r);
  return r;
}

bool noKeyWillCome() {
  return !machine().bios().peekKey() && machine().frontEnd().keysExhausted();
}

}  // namespace

UnattendedKeyboard::UnattendedKeyboard() {
  pc::Regs get;
  get.ax = uint16_t(0x3500 | kKeyboardVector);
  get = dos(get);
  previous_ = {get.es, get.bx};
  entry_ = machine().addHandler([this](pc::Regs& r) { keyboard(r); }, machine().dos().currentPsp());
  pc::Regs set;
  set.ax = uint16_t(0x2500 | kKeyboardVector);
  set.ds = entry_.segment;
  set.dx = entry_.offset;
  dos(set);
}

// Straight into the vector table rather than through int 21h: this also runs
// while a stop of the machine unwinds, when no service may be called.
UnattendedKeyboard::~UnattendedKeyboard() {
  machine().setVector(kKeyboardVector, previous_);
  machine().removeHandler(entry_);
}

void UnattendedKeyboard::keyboard(pc::Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      if (noKeyWillCome()) {
        r.ax = kEscKeyWord;
        return;
      }
      break;
    case 0x01:
    case 0x11:
      if (noKeyWillCome()) {
        r.setZero(true);
        return;
      }
      break;
    default:
      break;
  }
  machine().callFar(previous_, r);
}

}  // namespace quillo
