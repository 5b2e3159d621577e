// Arbitrary help source into the compiler, on a PC whose drive C: is a
// temporary directory: it never crashes, and it ends either with a help file
// that the reader accepts or with an error that leaves no help file (and no
// scratch file) behind. A syntax check of a source that compiles passes too.
// The source may include itself as "I.HLS".
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "platform/bios.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/helpfile.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "tests/harness/esc_front_end.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Machine {
  Machine() {
    directory = fuzzing::scratchFolder("quillo-fuzz");
    settings.driveC = directory;
    pc = std::make_unique<pc::Pc>(settings, frontEnd);
    quillo::SetMachine(*pc);
    quillo::LoadColourRoles(false);
    quillo::InitConsole();
  }
  std::string path(const char* name) const { return directory + "/" + name; }
  size_t fileCount() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(directory)) n += e.is_regular_file();
    return n;
  }

  std::string directory;
  pc::Settings settings;
  harness::EscFrontEnd frontEnd;
  std::unique_ptr<pc::Pc> pc;
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine m;
  std::filesystem::remove(m.path("f.hlp"));
  for (const char* name : {"f.hls", "i.hls"})
    std::ofstream(m.path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), long(size));

  quillo::CompileMessage message;
  uint8_t status = 0;
  quillo::Compile("F", message, status, false);
  if (status != 0) {
    check(!message.empty());
    check(m.fileCount() == 2);  // the two sources, nothing else
    return 0;
  }
  std::vector<uint8_t> file = ReadFile(m.path("f.hlp"));
  quillo::HelpFileContents contents;
  check(quillo::ReadHelpFile(file, contents) == quillo::HelpFileFault::none);
  check(m.fileCount() == 3);

  quillo::Compile("F", message, status, true);
  check(status == 0);
  check(ReadFile(m.path("f.hlp")) == file);
  return 0;
}
