#include "quillo/workbench/unattended_keyboard.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "quillo/machine.h"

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
  const bool read = r.ah() == 0x00 || r.ah() == 0x10;
  const bool poll = r.ah() == 0x01 || r.ah() == 0x11;
  auto answerNoKey = [&] {
    if (read) r.ax = kEscKeyWord;
    if (poll) r.setZero(true);
  };
  if ((read || poll) && noKeyWillCome()) return answerNoKey();
  try {
    machine().callFar(previous_, r);
  } catch (const pc::MachineStop& stop) {
    // The script's last steps (a <dump>, an <idle>) were carried out on the
    // way to a key that is not there: the front end ends the run here, which
    // would hide the compiler's result. No key will come; say so.
    if (stop.reason != pc::MachineStop::Reason::keysExhausted || !(read || poll)) throw;
    answerNoKey();
  }
}

}  // namespace quillo
