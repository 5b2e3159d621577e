// A booted PC for the loader's tests: drive C: is a fresh temporary
// directory, the loader's module state is set to its installation defaults,
// and there are shorthands for page cells (1-based) and for writing files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loader/file_check.h"
#include "loader/machine.h"
#include "loader/screen_image.h"
#include "loader/screen_library.h"
#include "loader/screen_model.h"
#include "platform/bios.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "tests/platform/dos_test_machine.h"
#include "tests/platform/fake_frontend.h"

namespace mirtax::testing {

// Where the mode-7 page buffers go in these tests.
constexpr uint16_t kMonoBuffers = 0x8000;

struct LoaderMachine {
  explicit LoaderMachine(pc::Adapter adapter = pc::Adapter::ega) {
    settings.adapter = adapter;
    settings.driveC = dir.path();
    machine = std::make_unique<pc::Pc>(settings, fe);
    setMachine(*machine);
    setWorkArea({pc::layout::memoryTop, 0});
    install();
  }

  // The loader's state as installation leaves it.
  void install() {
    takeFileResult();
    buildPageTable(kMonoBuffers);
    resetScreenDefaults();
    resetLibrary();
    imageBuffer().fill(0);
    menuDescription() = {};
    currentFileName().clear();
  }

  pc::Pc& pc() { return *machine; }
  pc::Memory& memory() { return machine->memory(); }

  void setVideoMode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    machine->interrupt(0x10, r);
  }

  uint16_t cell(int page, int row, int column) {
    pc::FarPtr p = pageAddress(page);
    return memory().word(
        p.segment, uint16_t(p.offset + pc::layout::textRowBytes * (row - 1) + 2 * (column - 1)));
  }
  void fillPage(int page, uint16_t value) {
    pc::FarPtr p = pageAddress(page);
    for (int i = 0; i < pc::layout::textCells; ++i)
      memory().setWord(p.segment, uint16_t(p.offset + 2 * i), value);
  }
  // The characters of one row of page 0.
  std::string text(int row, int first = 1, int last = pc::layout::textColumns) {
    std::string s;
    for (int c = first; c <= last; ++c) s += char(cell(0, row, c) & 0xFF);
    return s;
  }
  pc::CursorPos cursor() { return machine->bios().cursor(0); }

  void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(std::filesystem::path(dir.path()) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void loadBuffer(const std::vector<uint8_t>& bytes) {
    imageBuffer().fill(0);
    std::copy(bytes.begin(), bytes.end(), imageBuffer().begin());
  }

  pc::testing::TempDir dir;
  pc::Settings settings;
  pc::testing::FakeFrontEnd fe;
  std::unique_ptr<pc::Pc> machine;
};

// Image bytes: the 12-byte header followed by cell stream words.
inline std::vector<uint8_t> Image(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                                  std::initializer_list<uint16_t> words, uint8_t colour = 0,
                                  uint8_t flags = 0, uint8_t modeControl = 0x29, uint8_t bar = 0) {
  std::vector<uint8_t> b{0x53,   0x03, top,         left, bottom, right,
                         colour, bar,  modeControl, 0,    0,      flags};
  for (uint16_t w : words) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(w >> 8));
  }
  return b;
}

}  // namespace mirtax::testing
