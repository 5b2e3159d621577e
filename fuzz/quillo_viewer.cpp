// Arbitrary bytes as a help file for the viewer: it opens the file in a PC of
// its own and draws its first pages. Every wait for a key is answered with Esc (the
// message boxes and the file-name prompt give up), a poll finds no key, so
// nothing waits forever; nothing may read outside its buffers or crash.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scratch_folder.h"
#include "platform/bios.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/viewer.h"
#include "tests/harness/esc_front_end.h"

namespace {

// Pages drawn an input at most: every page goes through the same code, and
// a file of thousands of pages would only slow the runs down.
constexpr uint16_t kMostPages = 8;

const std::string& Drive() {
  return fuzzing::scratchFolder("quillo-viewer-fuzz");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(Drive() + "/fuzz.hlp", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  pc::Settings settings;
  settings.driveC = Drive();
  harness::EscFrontEnd frontEnd;
  pc::Pc machine(settings, frontEnd);
  quillo::SetMachine(machine);
  quillo::ResetColours();
  quillo::LoadColourRoles(false);
  quillo::InitConsole();

  namespace viewer = quillo::viewer;
  viewer::ViewerState& v = viewer::TheViewer();
  v = viewer::ViewerState{};
  if (viewer::Open("FUZZ.HLP")) {
    viewer::SaveViewerScreen();
    const uint16_t pages = std::min(v.header.pageCount, kMostPages);
    for (uint16_t page = 1; page <= pages; ++page) {
      v.category = viewer::CategoryOfPage(page);
      v.page = page;
      v.stacking = page % 2 == 0;
      v.mono = page % 3 == 0;
      viewer::ShowPage(page, true);
      if (v.loadError) continue;
      if (v.linkCount > 80 || v.bodyLength > quillo::hlp::viewerPageBuffer) std::abort();
      for (int l = 0; l < v.linkCount; ++l)
        if (v.links[size_t(l)].offset >= v.bodyLength) std::abort();
    }
    viewer::Close();
  }
  return 0;
}
