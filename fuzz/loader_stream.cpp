// A child's output of arbitrary bytes, fed through the PC's console to a PC
// on which the loader is installed as the program installs it (channel and
// the real interpreter, resident through DOS 31h). Bytes 1Ch and 1Dh of the
// input stand for "/" and FFh FFh, so that commands are frequent. Keys are
// Enter whenever one is wanted, so menus and the critical-error report end.
// Checks: the command count never passes 64, the loader's resident block
// stays the size it was installed with and DOS memory does not shrink from
// run to run (a "TERMINATE MIRTAX" in the stream removes the loader, and it is
// installed again for the next run).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/scratch_folder.h"
#include "loader/channel.h"
#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/startup.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/pc.h"

namespace {

class EnterKeys : public pc::FrontEnd {
 public:
  void waitForKey(pc::Pc& pc) override { pc.bios().pushKey(0x1C0D); }
  void pollKey(pc::Pc& pc, bool quiet) override {
    if (quiet) pc.bios().pushKey(0x1C0D);
  }
  bool virtualClock() const override { return true; }
};

std::string scratchDrive() {
  return fuzzing::scratchFolder("loader-stream");
}

// The tone log of the PC grows with every refused command; a fresh PC now
// and then keeps the harness itself bounded.
constexpr size_t kToneLogLimit = 200000;

struct Machine {
  Machine() {
    settings.driveC = drive;
    pc = std::make_unique<pc::Pc>(settings, fe);
    mirtax::setMachine(*pc);
    freeBeforeInstall = pc->dos().largestFree();
  }

  bool loaderResident() const {
    return loaderPsp != 0 && pc->vector(0x10).segment == loaderPsp &&
           pc->isHandler(pc->vector(0x10));
  }

  void install() {
    std::optional<uint16_t> psp = pc->dos().createProcess("C:\\MIRTAX.COM", "");
    if (!psp) std::abort();
    pc::ProcessResult result = pc->dos().runProcess(
        *psp, [](pc::Pc&) { return mirtax::startLoader(mirtax::executeCommand); });
    if (!result.resident) std::abort();
    loaderPsp = *psp;
    const uint16_t free = pc->dos().largestFree();
    if (freeWhileResident == 0) freeWhileResident = free;
    if (free != freeWhileResident) std::abort();  // a reinstall must take the same memory
  }

  std::string drive = scratchDrive();
  pc::Settings settings;
  EnterKeys fe;
  std::unique_ptr<pc::Pc> pc;
  uint16_t loaderPsp = 0;
  uint16_t freeBeforeInstall = 0;
  uint16_t freeWhileResident = 0;
};

std::unique_ptr<Machine> current;

Machine& machine() {
  if (!current || current->pc->tones().size() > kToneLogLimit) {
    current.reset();
    current = std::make_unique<Machine>();
  }
  return *current;
}

uint16_t blockParagraphs(pc::Pc& pc, uint16_t psp) {
  return pc.memory().word(uint16_t(psp - 1), 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& m = machine();
  if (!m.loaderResident()) m.install();
  const uint16_t kept = blockParagraphs(*m.pc, m.loaderPsp);

  std::string stream;
  stream.reserve(size + size / 2);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x1D)
      stream += "\xFF\xFF";
    else if (data[i] == 0x1C)
      stream += '/';
    else
      stream += char(data[i]);
  }
  {
    pc::Console console(*m.pc);
    try {
      console.write(stream);
    } catch (const pc::ProcessEnd&) {
      // The critical-error report ends the program that sent the command.
    }
  }
  if (mirtax::commandCount() > mirtax::commandBufferSize) std::abort();
  if (m.loaderResident()) {
    if (blockParagraphs(*m.pc, m.loaderPsp) != kept) std::abort();
    if (m.pc->dos().largestFree() != m.freeWhileResident) std::abort();
  } else {
    // After a critical-error report the block stays allocated, unreached:
    // give it back as a reboot would before installing again.
    if (m.pc->memory().word(uint16_t(m.loaderPsp - 1), 1) == m.loaderPsp)
      m.pc->dos().endResident(m.loaderPsp);
    if (m.pc->dos().largestFree() != m.freeBeforeInstall) std::abort();
  }
  return 0;
}
