/*
 * Checks the directory search of DOS: functions 4Eh and 4Fh, with 1Ah and 2Fh to set and ask for
 * the DTA, the memory where DOS leaves each found entry. The fixture fills a host directory with
 * names that fit 8.3 and names that don't, and points the DTA at kDta. A search starts with 4Eh
 * and goes on with 4Fh until the carry flag is set. Its place goes with the DTA, so the DTA in use
 * when 4Fh is called decides which search goes on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

constexpr uint16_t kDta = 0x2000;  // a DTA in the scratch segment

class DosFind : public ::testing::Test {
 protected:
  DosFind() {
    m.hostWrite("alpha.txt", "12345");
    m.hostWrite("Beta.TXT", "");
    m.hostWrite("gamma.doc", "");
    m.hostWrite("noext", "");
    m.hostWrite("toolongname.txt", "");  // not an 8.3 name: a short name
    m.hostWrite("two.dots.txt", "");     // neither
    m.hostWrite(".hidden", "");          // a hidden file with a short name
    m.hostMkdir("SubDir");
    m.hostWrite("SubDir/inner.txt", "");
    setDta(kDta);
  }

  void setDta(uint16_t offset) {
    Regs r;
    r.ax = 0x1A00, r.ds = DosMachine::scratch, r.dx = offset;
    m.call(r);
  }

  // The names a search finds, or the error that ends it at once.
  std::vector<std::string> find(const std::string& pattern, uint16_t attributes,
                                uint16_t* error = nullptr) {
    std::vector<std::string> names;
    Regs r = m.callNamed(0x4E00, pattern, attributes);
    if (error) *error = r.carry() ? r.ax : 0;
    while (!r.carry()) {
      // The name stands at 1Eh in the DTA, 13 bytes at most: eight, a dot, three and the closing
      // zero.
      names.push_back(m.memory().asciiz(DosMachine::scratch, kDta + 0x1E, 13));
      r = m.call(0x4F00);
    }
    // A search that found something must end with noMoreFiles. When the first call fails, the code
    // goes to the caller through error, since the reason may differ.
    if (!names.empty()) {
      EXPECT_EQ(r.ax, doserr::noMoreFiles) << pattern;
    }
    return names;
  }

  DosMachine m;
};

using Names = std::vector<std::string>;

// Every name a search in the default DTA finds.
Names findAll(DosMachine& m, const std::string& pattern) {
  Names names;
  // Function 2Fh only reports the DTA, so the two calls, one for each half of the address, agree.
  const FarPtr dta{m.call(0x2F00).es, m.call(0x2F00).bx};
  for (Regs r = m.callNamed(0x4E00, pattern, 0); !r.carry(); r = m.call(0x4F00))
    names.push_back(m.memory().asciiz(dta.segment, uint16_t(dta.offset + 0x1E), 13));
  return names;
}

TEST_F(DosFind, WildcardsMatchNameAndExtensionApart) {
  struct Case {
    const char* pattern;
    uint16_t attributes;
    Names names;
  } cases[] = {
      {"*.*",
       0x00,
       {"ALPHA.TXT", "BETA.TXT", "COMMAND.COM", "GAMMA.DOC", "NOEXT", "TOOLON~1.TXT",
        "TWODOT~1.TXT"}},
      {"C:\\*.*",
       0x10,
       {"ALPHA.TXT", "BETA.TXT", "COMMAND.COM", "GAMMA.DOC", "NOEXT", "SUBDIR", "TOOLON~1.TXT",
        "TWODOT~1.TXT"}},
      {"*.txt", 0x00, {"ALPHA.TXT", "BETA.TXT", "TOOLON~1.TXT", "TWODOT~1.TXT"}},
      {"H*.*", 0x00, {}},
      {"H*.*", 0x02, {"HIDDEN~1"}},
      {"TOOLON~1.TXT", 0x00, {"TOOLON~1.TXT"}},
      {"*", 0x00, {"NOEXT"}},  // "*" is "*." : no extension
      {"?????.*", 0x00, {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "NOEXT"}},
      {"B*.T?T", 0x00, {"BETA.TXT"}},
      {"alpha.txt", 0x00, {"ALPHA.TXT"}},
      {"subdir", 0x10, {"SUBDIR"}},
      {"SUBDIR\\*.*", 0x10, {".", "..", "INNER.TXT"}},
      {"c:/subdir/*.*", 0x00, {"INNER.TXT"}},
      {"SubDir\\..\\*.DOC", 0x16, {"GAMMA.DOC"}},
  };
  for (const Case& c : cases) EXPECT_EQ(find(c.pattern, c.attributes), c.names) << c.pattern;
}

TEST_F(DosFind, SearchesThatFindNothingSayWhy) {
  uint16_t error = 0;
  EXPECT_TRUE(find("NOTHING.*", 0x10, &error).empty());
  EXPECT_EQ(error, doserr::noMoreFiles);
  EXPECT_TRUE(find("SUBDIR", 0x00, &error).empty());  // a directory without 10h
  EXPECT_EQ(error, doserr::noMoreFiles);
  EXPECT_TRUE(find("NODIR\\*.*", 0x00, &error).empty());
  EXPECT_EQ(error, doserr::pathNotFound);
  EXPECT_TRUE(find("A:\\*.*", 0x00, &error).empty());
  EXPECT_EQ(error, doserr::pathNotFound);
}

TEST_F(DosFind, TheFoundEntryIsLaidOutAsDosDoes) {
  // A time 400 days back can't be mistaken for the current one, should the entry be stamped with
  // the clock.
  std::filesystem::last_write_time(
      m.hostPath("alpha.txt"),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  ASSERT_FALSE(m.callNamed(0x4E00, "ALPHA.TXT", 0).carry());
  Memory& mem = m.memory();
  const uint16_t seg = DosMachine::scratch;
  EXPECT_EQ(mem.byte(seg, kDta + 0x15), 0x00);
  EXPECT_EQ(mem.word(seg, kDta + 0x1A) | (mem.word(seg, kDta + 0x1C) << 16), 5u);
  EXPECT_EQ(mem.asciiz(seg, kDta + 0x1E, 13), "ALPHA.TXT");

  // Date and time as the handle function reports them for the same file.
  int h = m.open("ALPHA.TXT");
  Regs t = m.call(0x5700, uint16_t(h));
  EXPECT_EQ(mem.word(seg, kDta + 0x16), t.cx);
  EXPECT_EQ(mem.word(seg, kDta + 0x18), t.dx);
  EXPECT_NE(t.dx, 0);

  ASSERT_FALSE(m.callNamed(0x4E00, "SUBDIR", 0x10).carry());
  EXPECT_EQ(mem.byte(seg, kDta + 0x15), 0x10);

  std::filesystem::permissions(m.hostPath("gamma.doc"), std::filesystem::perms::owner_read);
  ASSERT_FALSE(m.callNamed(0x4E00, "GAMMA.DOC", 0).carry());
  EXPECT_EQ(mem.byte(seg, kDta + 0x15), 0x01);
}

TEST_F(DosFind, TwoSearchesInTwoDtasGoOnIndependently) {
  const uint16_t other = 0x3000;
  ASSERT_FALSE(m.callNamed(0x4E00, "*.TXT", 0).carry());  // in kDta
  setDta(other);
  ASSERT_FALSE(m.callNamed(0x4E00, "SUBDIR\\*.*", 0x10).carry());
  EXPECT_EQ(m.memory().asciiz(DosMachine::scratch, other + 0x1E, 13), ".");
  setDta(kDta);
  // ALPHA.TXT was found before the other search ran, so BETA.TXT is next. A single place shared by
  // all searches would go on in SUBDIR instead.
  ASSERT_FALSE(m.call(0x4F00).carry());
  EXPECT_EQ(m.memory().asciiz(DosMachine::scratch, kDta + 0x1E, 13), "BETA.TXT");
  setDta(other);
  ASSERT_FALSE(m.call(0x4F00).carry());
  EXPECT_EQ(m.memory().asciiz(DosMachine::scratch, other + 0x1E, 13), "..");
}

TEST_F(DosFind, TheDtaIsSetAndReadBack) {
  Regs r = m.call(0x2F00);
  EXPECT_EQ(r.es, DosMachine::scratch);
  EXPECT_EQ(r.bx, kDta);
}

TEST(DosFindNames, HostNamesDosCannotHoldShowUnderShortNames) {
  DosMachine m;
  for (const char* name :
       {"averyverylongname.hls", "with space.hls", "S\xC3\xB6nne.hls", "plain.hls"})
    m.hostWrite(name, "");
  // The two bytes C3 B6 are one letter in UTF-8 and become a single underscore, so the stem is
  // S_NNE, with five characters before the ~1.
  EXPECT_EQ(findAll(m, "*.HLS"),
            (std::vector<std::string>{"AVERYV~1.HLS", "PLAIN.HLS", "S_NNE~1.HLS", "WITHSP~1.HLS"}));
}

TEST(DosFindNames, ACaseTwinShowsUnderAShortName) {
  DosMachine m;
  m.hostWrite("x.hls", "");
  m.hostWrite("X.HLS", "");
  EXPECT_EQ(findAll(m, "*.*"), (std::vector<std::string>{"COMMAND.COM", "X.HLS", "X~1.HLS"}));
}

TEST(DosFindNames, NamesDifferingOnlyInCaseShowOnce) {
  DosMachine m;
  m.hostWrite("same.txt", "");
  m.hostWrite("SAME.TXT", "");
  // Without a wildcard in the name part only SAME fits. The twin has a short name, SAME~1.TXT,
  // which this pattern leaves out, so the second call finds nothing.
  Regs r = m.callNamed(0x4E00, "SAME.*", 0);
  ASSERT_FALSE(r.carry());
  EXPECT_TRUE(m.call(0x4F00).carry());
}

}  // namespace
}  // namespace pc
