// MIRTAX.COM: the resident screen loader as a real-mode DOS program. Its
// handler entry (mirtax_entry.S), its stack and its work area lie in the
// program image; everything up to the end of its data stays resident, the
// code and data that only start-up and child mode use lie behind (mirtax.ld).
#include <cstdint>

#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/startup.h"
#include "platform/pc.h"

extern "C" {
void mirtaxVectorEntry();
extern uint8_t mirtaxStackTop[];
extern uint8_t __resident_end[];
extern uint8_t __program_end[];
}

namespace {

// The work area: names and transfers of the loader's DOS calls.
alignas(16) uint8_t workArea[mirtax::workAreaBytes];
// The start request of child mode, apart from the stack the start-up runs
// on, and like it behind the resident part (mirtax.ld).
alignas(16) __attribute__((section(".mirtax_start_data"))) uint8_t startRequest[0x100];

pc::Pc machine;

uint16_t offsetOf(const void* p) {
  return uint16_t(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

extern "C" int dosMain() {
  mirtax::setMachine(machine);
  mirtax::BlockLayout layout;
  layout.handlerEntry = offsetOf(reinterpret_cast<const void*>(&mirtaxVectorEntry));
  layout.workArea = offsetOf(workArea);
  layout.stackParagraph = 0;
  layout.stackTop = offsetOf(mirtaxStackTop);
  layout.paragraphs = uint16_t((offsetOf(__program_end) + 15) / 16);
  layout.residentParagraphs = uint16_t(offsetOf(__resident_end) / 16);
  layout.startRequest = offsetOf(startRequest);
  return mirtax::startLoader(mirtax::executeCommand, layout);
}
