// Arbitrary output through the console of a fresh PC: nothing may crash, and
// the cursor must stay on the screen whatever the bytes ask for.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/headless_frontend.h"
#include "fuzz/scratch_folder.h"
#include "platform/console.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "platform/settings.h"

namespace {

void checkCursor(pc::Pc& machine) {
  namespace bda = pc::layout::bda;
  const pc::Memory& m = machine.memory();
  uint8_t page = m.byte(pc::layout::biosData, bda::activePage);
  uint16_t pos = m.word(pc::layout::biosData, uint16_t(bda::cursorPos + 2 * (page & 7)));
  int columns = m.byte(pc::layout::biosData, bda::columns);
  if ((pos >> 8) >= 25 || (pos & 0xFF) >= columns) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  pc::Settings settings;
  // Drive C: is an empty folder the working directory does not lie in, so a
  // fresh PC does not list the working directory's path on the host: the
  // console never touches a file.
  settings.driveC = fuzzing::scratchFolder("console-fuzz");
  settings.adapter = data[0] & 0x80 ? pc::Adapter::mono : pc::Adapter::ega;
  pc::HeadlessFrontEnd frontEnd({}, "");  // no keys, virtual clock
  pc::Pc machine(settings, frontEnd);
  pc::Console console(machine);
  std::string replies;
  console.setReplySink([&](std::string_view r) { replies.append(r); });

  // A hook that writes to the console from inside int 10h, as a resident
  // program printing a message does, whenever it sees character 1Eh.
  pc::FarPtr bios = machine.vector(0x10);
  int depth = 0;
  pc::FarPtr hook = machine.addHandler([&](pc::Regs& r) {
    if (r.ax == 0x0E1E && depth < 2) {
      ++depth;
      console.write("\xe2\x96\x1b[6n\x1b[31mhook\x1b[m\x1b[s\x1b[1;80H\xe2\x80\xa2\x1b[u");
      --depth;
    }
    machine.callFar(bios, r);
  });
  machine.setVector(0x10, hook);

  // The first byte also chooses how the rest is cut into writes, so that
  // sequences split across writes are exercised.
  size_t chunk = (data[0] & 0x3F) + 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    size_t n = std::min(chunk, rest.size());
    console.write(rest.substr(0, n));
    checkCursor(machine);
    rest.remove_prefix(n);
  }
  return 0;
}
