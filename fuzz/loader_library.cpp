// Arbitrary bytes as a screen library file: setting it either takes exactly
// the file's count and directory or leaves the previous library untouched,
// and lookups and image reads of its names stay inside their buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/scratch_folder.h"
#include "loader/file_check.h"
#include "loader/machine.h"
#include "loader/screen_image.h"
#include "loader/screen_library.h"
#include "loader/screen_model.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string makeDrive() {
  return fuzzing::scratchFolder("loader-library-fuzz");
}

struct Machine {
  Machine() : settings(make()), pc(settings, fe) {
    mirtax::setMachine(pc);
    mirtax::buildPageTable(0x8000);
    mirtax::resetScreenDefaults();
  }
  static pc::Settings make() {
    pc::Settings s;
    s.driveC = makeDrive();
    return s;
  }
  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  pc::Pc pc;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine m;
  {
    std::ofstream out(std::filesystem::path(m.settings.driveC) / "fuzz.lib",
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  mirtax::resetLibrary();
  mirtax::takeFileResult();
  mirtax::LibraryState before = mirtax::library();
  mirtax::setLibrary(" FUZZ.LIB");
  const mirtax::LibraryState& after = mirtax::library();
  if (size < mirtax::kLibraryDirectoryOffset + mirtax::kLibraryDirectoryBytes) {
    check(!after.active && after.name == before.name && after.directory == before.directory);
    return 0;
  }
  check(after.active && after.name == "FUZZ.LIB");
  check(after.count == uint16_t(data[22] | (data[23] << 8)));
  check(std::memcmp(after.directory.data(), data + mirtax::kLibraryDirectoryOffset,
                    after.directory.size()) == 0);

  // Look up and read the names the directory holds, and one it need not.
  size_t entries = std::min<size_t>(after.count, mirtax::kLibraryEntries);
  for (size_t i = 0; i <= std::min<size_t>(entries, 8); ++i) {
    std::string name =
        i < entries ? std::string(reinterpret_cast<const char*>(after.directory.data() + 15 * i), 8)
                    : std::string("NOSUCH");
    mirtax::LibraryEntry entry;
    bool found = mirtax::findLibraryEntry(name, entry);
    // Without a file step to fail, a name the lookup finds is read.
    bool read = mirtax::readLibraryImage(name);
    if (read) check(found);
    mirtax::takeFileResult();
  }
  return 0;
}
