/*
 * Checks the printer service at interrupt 17h from both sides: the status a program gets back in
 * AH and the bytes that end up in the printer file. A test picks a path with the scratch helper,
 * puts it into the settings, and only then builds the machine from them. The calls carry the
 * function in AH, the character in AL and the printer number in DX.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/bios_test_machine.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;

// A fresh file name for this test in the temporary directory.
fs::path scratchFile(const std::string& leaf) {
  // Process id and test name keep parallel runs apart. The directory is emptied on each call, so a
  // second call within one test would delete the first call's files.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir =
      fs::temp_directory_path() / ("bios_printer_" + std::to_string(getpid()) + "_" + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir / leaf;
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Settings withPrinter(const fs::path& p) {
  Settings s;
  s.printerFile = p.string();
  return s;
}

TEST(BiosPrinter, NoPrinterIsReadyWithoutAPrinterFile) {
  BiosMachine m;
  for (uint16_t printer : {0, 1, 2, 3, 0xFFFF}) {
    EXPECT_EQ(m.call(0x17, 0x0200, 0, 0, printer).ah(), Bios::printerNotReady) << printer;
    EXPECT_EQ(m.call(0x17, 0x0100, 0, 0, printer).ah(), Bios::printerNotReady) << printer;
    EXPECT_EQ(m.call(0x17, 0x0041, 0, 0, printer).ah(), Bios::printerNotReady) << printer;
    EXPECT_EQ(m.machine.bios().printerStatus(printer), Bios::printerNotReady);
  }
  EXPECT_EQ(Bios::printerNotReady, 0x08);
}

TEST(BiosPrinter, FirstPrinterAppendsEveryByteToTheFileAtOnce) {
  fs::path file = scratchFile("lpt1.txt");
  { std::ofstream(file, std::ios::binary) << "old\n"; }
  BiosMachine m(withPrinter(file));
  EXPECT_EQ(m.call(0x17, 0x0200).ah(), 0x90);
  EXPECT_EQ(m.call(0x17, 0x0100).ah(), 0x90);
  EXPECT_EQ(m.machine.bios().printerStatus(0), 0x90);
  EXPECT_EQ(m.machine.bios().printerStatus(1), Bios::printerNotReady);
  EXPECT_EQ(m.call(0x17, 0x0200, 0, 0, 1).ah(), Bios::printerNotReady);

  // The literal is split because "\x1BE" would be read as one hex escape that swallows the E.
  const std::string text =
      "Hi\x1B"
      "E\r\n\xFF";
  // Without the cast a signed char FFh would widen to FFFFh and put FFh into AH instead of
  // function 0.
  for (char c : text) EXPECT_EQ(m.call(0x17, uint8_t(c)).ah(), 0x90);
  // Read while the machine still runs: every byte is already in the file.
  EXPECT_EQ(contents(file), "old\n" + text);

  EXPECT_EQ(m.call(0x17, 0x0058, 0, 0, 1).ah(), Bios::printerNotReady);
  EXPECT_EQ(contents(file), "old\n" + text);
}

TEST(BiosPrinter, APrinterFileThatCannotBeWrittenIsNotReady) {
  // Only the parent directory gets created; "missing" itself does not exist, so the file cannot be
  // opened.
  fs::path file = scratchFile("missing") / "lpt1.txt";
  BiosMachine m(withPrinter(file));
  EXPECT_EQ(m.call(0x17, 0x0041).ah(), Bios::printerNotReady);
  EXPECT_EQ(m.call(0x17, 0x0200).ah(), Bios::printerNotReady);
  EXPECT_EQ(m.machine.bios().printerStatus(0), Bios::printerNotReady);
  EXPECT_FALSE(fs::exists(file));
}

TEST(BiosPrinter, NothingIsCreatedUntilSomethingIsPrinted) {
  fs::path file = scratchFile("lpt1.txt");
  BiosMachine m(withPrinter(file));
  m.call(0x17, 0x0100);
  m.call(0x17, 0x0200);
  EXPECT_FALSE(fs::exists(file));
  m.call(0x17, 0x0041);
  EXPECT_EQ(contents(file), "A");
}

}  // namespace
}  // namespace pc::testing
