#include <gtest/gtest.h>

#include <string>

#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

constexpr uint16_t kText = 0x0000, kFcb = 0x0400;

struct Case {
  const char* text;
  uint8_t options;
  uint8_t status;
  const char* fields;  // drive as a digit, then name and extension
  size_t consumed;
};

// What the FCB held before each parse, for the options that keep parts of it.
constexpr char kBefore[] = "\x05OLDNAME EXT";

TEST(DosFcbParse, NamesInTextBecomeFcbFields) {
  const Case cases[] = {
      {"FILE.TXT", 0x00, 0x00, "0FILE    TXT", 8},
      {"  c:readme.doc rest", 0x01, 0x00, "3README  DOC", 14},
      {"\tfile", 0x00, 0x00, "0FILE       ", 5},  // blanks are always skipped
      {"a:x", 0x00, 0xFF, "1X          ", 3},     // only C: exists
      {"*.*", 0x00, 0x01, "0???????????", 3},
      {"ab*.t?t", 0x00, 0x01, "0AB??????T?T", 7},
      {"verylongname.text", 0x00, 0x00, "0VERYLONGTEX", 17},
      {",file", 0x01, 0x00, "0FILE       ", 5},   // one separator skipped on request
      {",,file", 0x01, 0x00, "0           ", 1},  // but only one
      {",file", 0x00, 0x00, "0           ", 0},   // ... and otherwise stops the name
      {"name.", 0x00, 0x00, "0NAME       ", 5},
      {"file/x", 0x00, 0x00, "0FILE       ", 4},
      {"a+b", 0x00, 0x00, "0A          ", 1},
      {"", 0x00, 0x00, "0           ", 0},
      {"", 0x0E, 0x00, "5OLDNAME EXT", 0},        // nothing given: all kept
      {"x.c", 0x02, 0x00, "5X       C  ", 3},     // the drive kept
      {"c:.bas", 0x04, 0x00, "3OLDNAME BAS", 6},  // the name kept
      {"new", 0x08, 0x00, "0NEW     EXT", 3},     // the extension kept
      {"new.", 0x08, 0x00, "0NEW        ", 4},    // ... but an empty one given
  };
  for (const Case& c : cases) {
    DosMachine m;
    m.putText(kText, c.text);
    m.memory().write(DosMachine::scratch, kFcb, kBefore, 12);
    Regs r;
    r.ax = uint16_t(0x2900 | c.options);
    r.ds = r.es = DosMachine::scratch;
    r.si = kText, r.di = kFcb;
    r = m.call(r);
    std::string fields = m.bufferText(12, kFcb);
    fields[0] = char('0' + fields[0]);
    std::string expected = c.fields;
    expected.resize(12, ' ');
    EXPECT_EQ(fields, expected) << '"' << c.text << "\" AL=" << int(c.options);
    EXPECT_EQ(r.al(), c.status) << c.text;
    EXPECT_EQ(r.si, kText + c.consumed) << c.text;
    EXPECT_EQ(r.di, kFcb) << c.text;
  }
}

}  // namespace
}  // namespace pc
