// A disk source is read in blocks: lines, and the two bytes of a line end,
// that fall across a block's end compile as they do from the editor's text,
// which is one piece.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/quillo/compiler_test_machine.h"

namespace quillo {
namespace {

using testing::CompileResult;
using testing::CompilerMachine;

constexpr size_t kBlock = 16 * 1024;
constexpr uint8_t kExitOnEsc[] = {1, 27, 0};  // exit keys: Esc

// Pages of text lines of many lengths; `pad` letters lengthen the first
// line, moving every later byte.
std::string Source(size_t pad) {
  std::string s = "!CATEGORY=A\r\nfirst" + std::string(pad, 'p') + "\r\n";
  int page = 1;
  for (int line = 0; s.size() < 2 * kBlock + 4000; ++line) {
    if (line % 15 == 14) s += "!PAGE " + std::to_string(++page) + "\r\n";
    size_t length = size_t(1 + (line * 37) % 70);
    for (size_t k = 0; k < length; ++k) s += char('a' + (size_t(line) + k) % 26);
    s += "\r\n";
  }
  return s;
}

// The pad that puts a carriage return on the last byte of the first block.
size_t PadForReturnAtBlockEnd() {
  std::string s = Source(0);
  size_t r = s.rfind('\r', kBlock - 1);
  return kBlock - 1 - r;
}

std::vector<uint8_t> CompiledFromDisk(const std::string& source) {
  CompilerMachine m;
  m.fe.keys.push_back(testing::kEscKey);  // for an error box, so that its message is seen
  CompileResult r = m.compileText(source);
  EXPECT_EQ(r.status, 0) << r.message;
  return m.bytes("t.hlp");
}

std::vector<uint8_t> CompiledFromEditor(const std::string& source) {
  CompilerMachine m;
  EXPECT_EQ(EditorInit(theEditor(), kStandardBufferSize, 1, 1, 80, 24, 255, 3, ".HLS", kExitOnEsc,
                       nullptr),
            0);
  EditorSetFileName(theEditor(), "C:\\T.HLS");
  EXPECT_LE(source.size(), theEditor().capacity);
  std::memcpy(theEditor().text, source.data(), source.size());
  theEditor().textLength = uint16_t(source.size());
  m.fe.keys.push_back(testing::kEscKey);
  CompileResult r = m.compile("T.HLS");
  EXPECT_EQ(r.status, 0) << r.message;
  return m.bytes("t.hlp");
}

TEST(CompilerReadBlocks, LinesAcrossBlockEndsCompileAsInOnePiece) {
  size_t pad = PadForReturnAtBlockEnd();
  ASSERT_GE(pad, 1u);
  // The carriage return one before, on and one after the block's last byte.
  for (size_t p : {pad - 1, pad, pad + 1}) {
    std::string source = Source(p);
    std::vector<uint8_t> disk = CompiledFromDisk(source);
    ASSERT_GT(disk.size(), kBlock) << "pad " << p;
    EXPECT_EQ(disk, CompiledFromEditor(source)) << "pad " << p;
  }
}

}  // namespace
}  // namespace quillo
