// Arbitrary command texts (up to 70 bytes) sent through the installed channel
// to the real interpreter, on a PC whose drive C: holds a windowed image with
// a menu, a full-screen image and a library of both. Whatever the command,
// PC memory changes only in the BIOS data area (cursor, result area, keyboard
// ring), video memory (the pages, the probe marker, the loader's work area
// above 640 KiB) and the loader's stack; a menu finds Esc and Enter typed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loader/channel.h"
#include "loader/file_check.h"
#include "loader/interpreter.h"
#include "loader/machine.h"
#include "loader/menu.h"
#include "loader/screen_image.h"
#include "loader/screen_library.h"
#include "loader/screen_model.h"
#include "platform/bios.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"

namespace {

constexpr mirtax::ChannelPlacement kPlacement{0x5000, {0x5000, 0x0110}, 0x5100, 0x0E00};
constexpr size_t kMaxCommand = 70;

using Bytes = std::vector<uint8_t>;

Bytes image(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t flags,
            const Bytes& stream) {
  const uint8_t header[] = {0x53, 0x03, top, left, bottom, right, 0x01, 0x70, 0x29, 0, 0, flags};
  Bytes b(std::size(header) + stream.size());
  std::copy(stream.begin(), stream.end(),
            std::copy(std::begin(header), std::end(header), b.begin()));
  return b;
}

// Rows 5-7, columns 10-19: three menu lines, the menu rectangle after them.
Bytes menuWindow() {
  Bytes stream;
  for (char c : std::string("Alpha     Beta      Gamma     ")) {
    stream.push_back(uint8_t(c));
    stream.push_back(0x1E);
  }
  for (uint8_t v : {5, 10, 7, 19}) stream.push_back(v);
  return image(5, 10, 7, 19, 1, stream);
}

// 24 x 80 cells as runs of 240 cells.
Bytes fullScreen() {
  Bytes stream;
  for (int i = 0; i < 8; ++i) {
    for (uint8_t v : {uint8_t(240), uint8_t(0xFF), uint8_t('0' + i), uint8_t(0x17)})
      stream.push_back(v);
  }
  return image(2, 1, 25, 80, 0, stream);
}

Bytes library(const Bytes& first, const Bytes& second) {
  Bytes file(mirtax::kLibraryDirectoryOffset + mirtax::kLibraryDirectoryBytes, 0);
  file[mirtax::kLibraryCountOffset] = 2;
  const char* names[] = {"FULL    ", "MENU    "};
  const Bytes* images[] = {&first, &second};
  for (size_t i = 0; i < 2; ++i) {
    uint8_t* entry = file.data() + mirtax::kLibraryDirectoryOffset + 15 * i;
    std::memcpy(entry, names[i], 8);
    uint32_t offset = uint32_t(file.size());
    for (int b = 2; b >= 0; --b, offset /= 100)
      entry[8 + b] = uint8_t((offset % 100 / 10) << 4 | offset % 10);
    entry[11] = uint8_t(images[i]->size());
    entry[12] = uint8_t(images[i]->size() >> 8);
    file.insert(file.end(), images[i]->begin(), images[i]->end());
  }
  return file;
}

void writeFile(const std::string& dir, const char* name, const Bytes& bytes) {
  std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Machine {
  Machine() {
    writeFile(dir.path(), "menu.sqz", menuWindow());
    writeFile(dir.path(), "full.sqz", fullScreen());
    writeFile(dir.path(), "color.lib", library(fullScreen(), menuWindow()));
    settings.driveC = dir.path();
    settings.printerFile = "/dev/null";
    pc = std::make_unique<pc::Pc>(settings, fe);
    // An image in PC memory for "FROM $7000,256".
    Bytes window = menuWindow();
    for (size_t i = 0; i < window.size(); ++i)
      pc->memory().setByte(0x7000, uint16_t(0x100 + i), window[i]);
  }
  pc::testing::TempDir dir;
  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  std::unique_ptr<pc::Pc> pc;
};

Machine& machine() {
  static Machine m;
  return m;
}

void video(uint16_t ax) {
  pc::Regs r;
  r.ax = ax;
  r.bx = 0x0007;
  r.ss = 0x3000;
  r.sp = 0x1000;
  machine().pc->interrupt(0x10, r);
}

// The loader as installation leaves it, on a freshly set text mode.
void startLoader(Machine& m) {
  mirtax::setMachine(*m.pc);
  mirtax::setWorkArea({pc::layout::memoryTop, 0});
  video(0x0003);
  mirtax::takeFileResult();
  mirtax::buildPageTable(0x8000);
  mirtax::resetScreenDefaults();
  mirtax::switches().firstCommand = true;
  mirtax::resetLibrary();
  mirtax::resetMenuSettings();
  mirtax::imageBuffer().fill(0);
  mirtax::menuDescription() = {};
  mirtax::currentFileName().clear();
  m.fe.keys = {0x011B, 0x1C0D, 0x011B, 0x1C0D};
  mirtax::setInterpreter(mirtax::executeCommand);
  mirtax::setRemoval(nullptr);
  mirtax::installChannel(mirtax::ChannelVariant::video, kPlacement);
}

// The parts of PC memory a command must leave alone, as [begin, end) pairs:
// all but the BIOS data area, the loader's stack and 640 KiB-768 KiB.
struct Range {
  uint32_t begin, end;
};
std::vector<Range> guardedRanges() {
  const uint32_t stackTop = (uint32_t(kPlacement.stackSegment) << 4) + kPlacement.stackTop;
  const uint32_t stackCopy = 2u * (8 + mirtax::maxCopiedStackWords);
  return {
      {0, 0x400}, {0x500, stackTop - stackCopy}, {stackTop, 0xA0000}, {0xC0000, pc::Memory::size}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& m = machine();
  startLoader(m);
  static std::vector<uint8_t> before(pc::Memory::size);
  std::memcpy(before.data(), m.pc->memory().data(), before.size());

  try {
    video(0x0EFF);
    video(0x0EFF);
    for (size_t i = 0; i < size && i < kMaxCommand; ++i) video(uint16_t(0x0E00 | data[i]));
    video(0x0E00 | '/');
  } catch (const pc::MachineStop&) {
    // A menu that wanted more keys than were typed; the next run starts afresh.
  }

  const uint8_t* after = m.pc->memory().data();
  static const std::vector<Range> guarded = guardedRanges();
  for (const Range& r : guarded)
    if (std::memcmp(before.data() + r.begin, after + r.begin, r.end - r.begin) != 0) std::abort();
  if (mirtax::commandCount() > mirtax::commandBufferSize) std::abort();
  mirtax::uninstallChannel();
  return 0;
}
