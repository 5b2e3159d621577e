/*
 * Pins down the text that formatDump makes of a machine and how writeDumpFile puts text on disk.
 * The fixture builds a Pc on a fake front end; a test changes its state through BIOS interrupts, a
 * port, memory or vectors, then dumps it and compares lines picked by fixed index. Characters and
 * attributes stand in separate blocks of 25 lines, so one cell is looked up in both. The file
 * tests need no machine, only a path and some text.
 */
#include "frontends/dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/layout.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc {
namespace {

constexpr size_t kScreenLine = 3;              // first of the 25 screen rows
constexpr size_t kAttributeLine = 3 + 25 + 1;  // first of the 25 attribute rows
// Three heading lines, 25 rows, a heading, 25 rows and 5 closing lines make 59. The closing lines
// are therefore 54 to 58, the bare indexes used in the tests.
constexpr size_t kLineCount = 1 + 1 + 1 + 25 + 1 + 25 + 5;

// getline drops the line ends and gives no empty line after a final one, so a missing last newline
// can't be seen in the result; dump() checks for it beforehand.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Code points, not bytes: a row of glyphs is 80 characters however it is coded.
std::u32string decode(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    auto step = cp437::decodeUtf8(utf8);
    // The marker is 11 code points long, so a badly coded row also fails the checks for 80.
    if (!step) return U"<bad UTF-8>";
    out += step->cp;
    utf8.remove_prefix(step->length);
  }
  return out;
}

class Dump : public ::testing::Test {
 protected:
  // Pc is built from references to the other two members, so they must stay declared before it.
  Dump() : machine(settings, fe) {}

  std::vector<std::string> dump(std::string_view end = "exit 0") {
    std::string text = formatDump(machine, end);
    EXPECT_TRUE(text.ends_with("\n"));
    return lines(text);
  }
  Regs video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    machine.interrupt(0x10, r);
    return r;
  }
  // A text cell is two bytes, character first and attribute next. With 80 columns a row takes 160
  // bytes, so column c of row r is at r * 160 + 2 * c.
  void poke(uint16_t offset, uint8_t character, uint8_t attribute) {
    machine.memory().setByte(layout::colourText, offset, character);
    machine.memory().setByte(layout::colourText, uint16_t(offset + 1), attribute);
  }

  Settings settings;
  testing::FakeFrontEnd fe;
  Pc machine;
};

TEST_F(Dump, FreshMachineHasTheDocumentedLayout) {
  auto l = dump("exit 3");
  ASSERT_EQ(l.size(), kLineCount);
  EXPECT_EQ(l[0], "end: exit 3");
  EXPECT_EQ(l[1], "mode: 03 page: 0 cursor: 0,0 shape: 0607 mode-control: 29");
  EXPECT_EQ(l[2], "screen:");
  for (size_t i = 0; i < 25; ++i) EXPECT_EQ(l[kScreenLine + i], std::string(80, ' '));
  EXPECT_EQ(l[kAttributeLine - 1], "attributes:");
  for (size_t i = 0; i < 25; ++i) {
    std::string expected;
    for (int c = 0; c < 80; ++c) expected += "07";
    EXPECT_EQ(l[kAttributeLine + i], expected);
  }
  EXPECT_EQ(l[54], "ica: " + std::string(32, '0'));
  EXPECT_EQ(l[55], "keyboard:");
  EXPECT_EQ(l[56], "shift: 00");
  EXPECT_EQ(l[57], "tones:");
  EXPECT_EQ(l[58], "int10: bios      int17: bios");
}

TEST_F(Dump, ShowsGlyphsAndAttributesOfEveryCell) {
  poke(0, 'H', 0x1F);
  poke(2, 'i', 0xAB);
  poke(160 + 0, 0x00, 0x07);  // figure space, not a blank
  poke(160 + 2, 0x01, 0x70);  // white face
  poke(160 + 4, 0xB0, 0x07);  // light shade
  poke(160 + 6, 0xFF, 0x07);  // no-break space
  poke(160 + 8, 0x1B, 0x07);  // an arrow, never a raw escape
  // Offset 3998 is the last cell, row 24 and column 79, which catches a loop that stops short.
  poke(24 * 160 + 158, 'Z', 0xC4);
  auto l = dump();
  ASSERT_EQ(l.size(), kLineCount);
  EXPECT_EQ(l[kScreenLine], "Hi" + std::string(78, ' '));
  std::u32string row1 = decode(l[kScreenLine + 1]);
  ASSERT_EQ(row1.size(), 80u);
  EXPECT_EQ(row1.substr(0, 5), std::u32string({0x2007, 0x263A, 0x2591, 0x00A0, 0x2190}));
  EXPECT_EQ(l[kScreenLine + 24], std::string(79, ' ') + "Z");
  // Two hex digits for each cell: 1F and AB as poked, then two untouched cells at 07.
  EXPECT_EQ(l[kAttributeLine].substr(0, 8), "1FAB0707");
  EXPECT_EQ(l[kAttributeLine + 1].substr(0, 4), "0770");
  // Digits 156 to 159 belong to columns 78 and 79.
  EXPECT_EQ(l[kAttributeLine + 24].substr(156), "07C4");
  for (size_t i = 0; i < 25; ++i) EXPECT_EQ(decode(l[kScreenLine + i]).size(), 80u) << i;
}

TEST_F(Dump, FollowsTheActivePageAndItsCursor) {
  video(0x0501);                     // page 1
  video(0x0200, 0x0100, 0, 0x0C05);  // page 1 cursor to row 12, column 5
  video(0x0100, 0, 0x0D0E);          // cursor shape
  machine.out(0x3D8, 0x09);          // video on, bright background
  // Page 1 starts 1000h bytes into colour memory in this mode. The Q at offset 0 is a decoy that
  // would show if the dump read page 0.
  machine.memory().setByte(layout::colourText, 0x1000, 'P');
  machine.memory().setByte(layout::colourText, 0x0000, 'Q');
  auto l = dump();
  EXPECT_EQ(l[1], "mode: 03 page: 1 cursor: 12,5 shape: 0D0E mode-control: 09");
  EXPECT_EQ(l[kScreenLine][0], 'P');
}

TEST_F(Dump, FortyColumnModesArePaddedToEighty) {
  video(0x0001);  // 40 x 25 colour
  // Rows are only 80 bytes apart here: column 39 is at offset 78, and offset 80 already belongs to
  // row 1.
  machine.memory().setByte(layout::colourText, 39 * 2, 'E');
  machine.memory().setByte(layout::colourText, 39 * 2 + 1, 0x4E);
  machine.memory().setByte(layout::colourText, 40 * 2, 'N');  // the second row's first cell
  auto l = dump();
  ASSERT_EQ(l.size(), kLineCount);
  EXPECT_EQ(l[1].substr(0, 8), "mode: 01");
  EXPECT_EQ(l[kScreenLine], std::string(39, ' ') + "E" + std::string(40, ' '));
  EXPECT_EQ(l[kScreenLine + 1][0], 'N');
  EXPECT_EQ(l[kAttributeLine].size(), 160u);
  // Columns 38 and 39, the last real ones. The 40 columns of padding after them have attribute 00,
  // not the 07 of a blank cell.
  EXPECT_EQ(l[kAttributeLine].substr(76, 4), "074E");
  EXPECT_EQ(l[kAttributeLine].substr(80), std::string(80, '0'));
}

TEST_F(Dump, ListsTheRingFromHeadToTailAcrossItsEnd) {
  EXPECT_EQ(dump()[55], "keyboard:");
  // Move head and tail near the end of the ring, so the words left wrap.
  for (int i = 0; i < 13; ++i) {
    ASSERT_TRUE(machine.bios().pushKey(0x1111));
    ASSERT_TRUE(machine.bios().popKey());
  }
  // In the PC's ring of sixteen words, 13 steps from the first slot lead to slot 13, so these five
  // words lie in slots 13, 14, 15, 0 and 1.
  for (uint16_t w : {0x1E61, 0x011B, 0x3B00, 0x00FF, 0x2C1A}) machine.bios().pushKey(w);
  EXPECT_EQ(dump()[55], "keyboard: 1E61 011B 3B00 00FF 2C1A");
  // Pointers a program scribbled over show as an empty ring, not as garbage.
  machine.memory().setWord(layout::biosData, layout::bda::keyHead, 0x0123);
  EXPECT_EQ(dump()[55], "keyboard:");
}

TEST_F(Dump, ShowsIcaShiftTonesAndHookedVectors) {
  // i * 17 gives 00, 11, 22 up to FF, a different value for each byte, so a swapped or skipped
  // byte shows.
  for (uint16_t i = 0; i < 16; ++i)
    machine.memory().setByte(layout::biosData, uint16_t(layout::bda::ica + i), uint8_t(i * 17));
  machine.bios().setShiftFlags(0x4A);
  machine.tone(440, 100);
  machine.tone(1000, 5);
  FarPtr bios10 = machine.vector(0x10);
  // The handler only passes the call on to the BIOS. The dump must still say hooked, because what
  // counts is where the vector points.
  FarPtr hook = machine.addHandler([&](Regs& r) { machine.callFar(bios10, r); });
  machine.setVector(0x10, hook);
  auto l = dump();
  EXPECT_EQ(l[54], "ica: 00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(l[56], "shift: 4A");
  EXPECT_EQ(l[57], "tones: 440/100 1000/5");
  EXPECT_EQ(l[58], "int10: hooked      int17: bios");

  machine.setVector(0x10, bios10);
  machine.setVector(0x17, hook);
  EXPECT_EQ(dump()[58], "int10: bios      int17: hooked");
}

TEST_F(Dump, TheToneRecordKeepsOnlyTheLatestTones) {
  // The frequency numbers the tones, so the last one tells whether the newest were kept. The
  // bounds allow older tones to be dropped in blocks of up to half the record.
  for (size_t i = 0; i < 3 * Pc::kToneRecord; ++i) machine.tone(uint32_t(100 + i), 0);
  const std::vector<Tone>& tones = machine.tones();
  EXPECT_LE(tones.size(), Pc::kToneRecord);
  EXPECT_GE(tones.size(), Pc::kToneRecord / 2);
  EXPECT_EQ(tones.back().frequency, 100 + 3 * Pc::kToneRecord - 1);
}

TEST(DumpFile, WritesAndReplacesTheFile) {
  std::string path = ::testing::TempDir() + "dump_test_file.txt";
  std::string error;
  ASSERT_TRUE(writeDumpFile(path, "first, longer text\n", error)) << error;
  // The second text is shorter on purpose: without truncation the tail of the first would remain.
  ASSERT_TRUE(writeDumpFile(path, "second\n", error)) << error;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "second\n");
  std::remove(path.c_str());
}

TEST(DumpFile, SaysWhyItCannotWrite) {
  std::string error;
  EXPECT_FALSE(writeDumpFile("/nonexistent-dir/dump.txt", "x", error));
  EXPECT_NE(error.find("/nonexistent-dir/dump.txt"), std::string::npos) << error;
}

}  // namespace
}  // namespace pc
