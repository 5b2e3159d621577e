// A PC with the loader's channel installed in int 10h and the real
// interpreter behind it: commands go in as a program sends them, FFh FFh,
// the text and "/" through BIOS teletype output.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/channel.h"
#include "loader/console.h"
#include "loader/interpreter.h"
#include "loader/menu.h"
#include "loader/result_area.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax::testing {

constexpr uint16_t kLoaderPsp = 0x5000;
constexpr ChannelPlacement kLoaderPlacement{kLoaderPsp, {kLoaderPsp, 0x0110}, 0x5100, 0x0E00};

class CommandTest : public ::testing::Test {
 protected:
  CommandTest() { start(); }
  ~CommandTest() override { uninstallChannel(); }

  // (Re)starts the loader on the machine as installation leaves it, with the
  // first command already behind it.
  void start() {
    lm.install();
    resetMenuSettings();
    setConsoleAttribute(0x07);
    switches().firstCommand = false;
    setInterpreter(executeCommand);
    setRemoval(nullptr);
    installChannel(ChannelVariant::video, kLoaderPlacement);
  }

  // A fresh PC built from lm.settings as the test changed them.
  void restart() {
    uninstallChannel();
    lm.machine = std::make_unique<pc::Pc>(lm.settings, lm.fe);
    setMachine(*lm.machine);
    start();
  }

  void teletype(std::string_view s) {
    for (char c : s) {
      pc::Regs r;
      r.ax = uint16_t(0x0E00 | uint8_t(c));
      r.bx = 0x0007;
      r.ss = 0x3000;
      r.sp = 0x1000;
      lm.pc().interrupt(0x10, r);
    }
  }
  void command(std::string_view text) {
    std::string s = "\xFF\xFF";
    s += text;
    s += '/';
    teletype(s);
  }

  void setCursor(int row, int column) {  // 0-based, as the BIOS has it
    pc::Regs r;
    r.setAh(0x02);
    r.setDh(uint8_t(row));
    r.setDl(uint8_t(column));
    lm.pc().interrupt(0x10, r);
  }

  std::string resultString() {
    std::string s;
    for (int i = 0; i < resultByte(1) && i < 14; ++i) s += char(resultByte(2 + i));
    return s;
  }

  // Every cell of a page gets a value that tells row and column apart.
  void fillDistinct(int page, uint8_t attribute) {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        setCell(page, row, column, Marker(row, column, attribute));
  }
  static uint16_t Marker(int row, int column, uint8_t attribute) {
    return uint16_t(attribute << 8 | uint8_t('A' + (row * 7 + column) % 26));
  }
  void setCell(int page, int row, int column, uint16_t value) {
    pc::FarPtr p = pageAddress(page);
    lm.memory().setWord(
        p.segment, uint16_t(p.offset + pc::layout::textRowBytes * (row - 1) + 2 * (column - 1)),
        value);
  }

  LoaderMachine lm;
};

// A library file holding these screens (names given in sorted order).
struct LibraryScreen {
  std::string name;
  std::vector<uint8_t> image;
};
inline std::vector<uint8_t> LibraryFile(const std::vector<LibraryScreen>& screens) {
  std::vector<uint8_t> file(kLibraryDirectoryOffset + kLibraryDirectoryBytes, 0);
  file[kLibraryCountOffset] = uint8_t(screens.size());
  for (size_t i = 0; i < screens.size(); ++i) {
    uint8_t* entry = file.data() + kLibraryDirectoryOffset + kLibraryEntryBytes * i;
    std::string name = screens[i].name;
    name.resize(8, ' ');
    std::copy(name.begin(), name.end(), entry);
    uint32_t offset = uint32_t(file.size());
    for (int b = 2; b >= 0; --b, offset /= 100)
      entry[8 + b] = uint8_t((offset % 100 / 10) << 4 | offset % 10);
    entry[11] = uint8_t(screens[i].image.size());
    entry[12] = uint8_t(screens[i].image.size() >> 8);
    file.insert(file.end(), screens[i].image.begin(), screens[i].image.end());
  }
  return file;
}

}  // namespace mirtax::testing
