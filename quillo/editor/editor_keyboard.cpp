// The editor's keyboard: pending keys first, then the three hooks (key
// available with the status callback, read key, write character).
#include <cstring>

#include "quillo/editor/editor_session.h"
#include "quillo/editor/session_control.h"
#include "quillo/machine.h"

namespace quillo {

namespace {

constexpr uint16_t kLockKeys = 0x70;  // Scroll, Num and Caps Lock
constexpr uint8_t kCtrlC = 3;
constexpr uint16_t kBiosData = 0x0040, kShiftFlags = 0x0017;

bool pendingKeyWaiting() {
  const char* pending = sessionEditor().pendingKeys;
  return pending && pending[0] != 0;
}

uint8_t takePendingKey() {
  char* pending = sessionEditor().pendingKeys;
  auto key = uint8_t(pending[0]);
  size_t n = strnlen(pending, kPendingKeysBuffer);
  std::memmove(pending, pending + 1, n);  // the terminator moves along
  return key;
}

// Hook 1: the status callback sees every poll.
bool keyboardKeyAvailable() {
  pc::Pc& pc = machine();
  // The shift state is what int 16h function 2 returns, read from the BIOS
  // data area: a service call between two polls would keep every poll from
  // counting as idle in the headless PC, so its scripted keys never came.
  uint16_t shift = *pc.memory().at(kBiosData, kShiftFlags) & kLockKeys;
  EditorRunState& run = runState();
  uint16_t changed = shift != run.lastShiftState ? 1 : 0;
  run.lastShiftState = shift;
  if (EditorStatusCallback callback = sessionEditor().statusCallback) callback(changed, shift);
  pc::Regs peek;
  peek.ax = 0x0100;
  pc.interrupt(0x16, peek);
  return !peek.zero();
}

// Hook 2.
uint8_t keyboardReadKey() {
  if (sessionEditor().statusCallback)
    while (!keyboardKeyAvailable()) {
    }
  pc::Regs r;
  r.ax = 0x0000;
  machine().interrupt(0x16, r);
  if (r.al() != 0) return r.al();
  if (r.ah() == 0) return kCtrlC;  // Ctrl-Break
  EditorRunState& run = runState();
  run.owedScan = r.ah();
  run.scanOwed = true;
  return 0;
}

}  // namespace

bool keyWaiting() {
  if (runState().scanOwed || pendingKeyWaiting()) return true;
  return keyboardKeyAvailable();
}

uint8_t keyboardKey() {
  EditorRunState& run = runState();
  if (run.scanOwed) {
    run.scanOwed = false;
    return run.owedScan;
  }
  return keyboardReadKey();
}

uint8_t nextKey() {
  if (!runState().scanOwed && pendingKeyWaiting()) return takePendingKey();
  return keyboardKey();
}

// Hook 3: BIOS teletype output at the cursor.
void writeCharacter(uint8_t c) {
  pc::Regs r;
  r.ax = uint16_t(0x0E00 | c);
  r.bx = sessionWorkspace().attributes.text;
  machine().interrupt(0x10, r);
}

void ringBell() {
  writeCharacter(7);
}

void delayMilliseconds(int m) {
  const EditorConfig* config = sessionEditor().config;
  uint32_t factor = config ? config->settings[3] : 5;
  volatile uint32_t passes = 0;
  for (uint32_t i = 0, n = uint32_t(m) * 8 * factor; i < n; ++i) passes = passes + 1;
  // The loop is calibrated for a slow PC; the PC's own clock keeps the
  // delay real on a fast host.
  machine().delay(uint32_t(m));
}

}  // namespace quillo
