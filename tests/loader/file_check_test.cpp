// The file-error check: its messages, the cursor it leaves, and the result
// codes of failing DOS file steps.
#include <gtest/gtest.h>

#include <string>

#include "loader/console.h"
#include "tests/loader/loader_test_machine.h"

namespace mirtax::testing {
namespace {

// Checks how a failing DOS file step is recorded, carried and reported. A step leaves a result
// code pending, later steps do not run while one is pending, and the code is cleared either by
// takeFileResult, which returns it, or by fileErrorCheck, which prints its message at the top
// left. The parameterized cases set the code directly, while the FileSteps tests produce it with a
// small file on the test machine.
struct Case {
  uint8_t code;
  const char* message;
};

class FileMessageTest : public ::testing::TestWithParam<Case> {};

TEST_P(FileMessageTest, MessageAtTopLeftThenLineEnd) {
  LoaderMachine m;
  // The cursor starts elsewhere so that a message printed at the current position would miss row
  // 1.
  moveCursor(10, 30);
  setFileResult(GetParam().code);
  EXPECT_TRUE(fileErrorCheck("MENU.sqz"));
  std::string expected = GetParam().message;
  EXPECT_EQ(m.text(1, 1, int(expected.size())), expected);
  // The cell behind the message is still blank, so nothing longer was printed.
  EXPECT_EQ(m.text(1, int(expected.size()) + 1, int(expected.size()) + 1), " ");
  EXPECT_EQ(m.cursor().row, 1);
  EXPECT_EQ(m.cursor().column, 0);
  // The check consumes the code, so asking again right away finds no failure and returns false.
  EXPECT_EQ(pendingFileResult(), 0);
  EXPECT_FALSE(fileErrorCheck("MENU.sqz"));
}

// Codes without a text of their own are printed in decimal, padded to three places: 05h gives "
// 5" and F0h gives "240". 91h and 99h share one message, and the one for F3h does not name the
// file.
INSTANTIATE_TEST_SUITE_P(Codes, FileMessageTest,
                         ::testing::Values(Case{0x01, "MENU.sqz Not found"},
                                           Case{0x91, "MENU.sqz Corrupted. Unexpected EOF"},
                                           Case{0x99, "MENU.sqz Corrupted. Unexpected EOF"},
                                           Case{0xF3, "Too many files open. Adjust CONFIG.SYS"},
                                           Case{0xFF, "MENU.sqz disappeared"},
                                           Case{0x05, "DOS file error   5 occurred"},
                                           Case{0x11, "DOS file error  17 occurred"},
                                           Case{0xF0, "DOS file error 240 occurred"}));

TEST(FileCheck, SuccessStillMovesTheCursorHome) {
  LoaderMachine m;
  moveCursor(12, 40);
  EXPECT_FALSE(fileErrorCheck("X"));
  // Without a message the cursor ends on row 0; after one it is on row 1.
  EXPECT_EQ(m.cursor().row, 0);
  EXPECT_EQ(m.cursor().column, 0);
}

TEST(FileCheck, DosErrorsBecomeFileResultCodes) {
  EXPECT_EQ(fileResultOf(0x02), fileResult::notFound);
  EXPECT_EQ(fileResultOf(0x03), fileResult::notFound);
  EXPECT_EQ(fileResultOf(0x04), fileResult::tooManyFiles);
  EXPECT_EQ(fileResultOf(0x06), fileResult::disappeared);
  // A DOS error with no file result of its own is passed through unchanged.
  EXPECT_EQ(fileResultOf(0x05), 0x05);
}

TEST(FileSteps, ShortReadSeekPastEndAndMissingFile) {
  LoaderMachine m;
  m.writeFile("data.bin", {1, 2, 3, 4});
  std::array<uint8_t, 8> into{};

  // The file was written in lower case, so the name is found whatever its case.
  LoaderFile file = openForReading("DATA.BIN");
  ASSERT_NE(file.handle, 0);
  // With false as the last argument a short read is no failure: 8 bytes are asked for, 4 come, and
  // nothing is left pending.
  EXPECT_EQ(readBytes(file, into.data(), 8, false), 4u);
  EXPECT_EQ(pendingFileResult(), 0);
  seekTo(file, 1);
  // With true the 3 bytes left from offset 1 are still delivered, but the missing ones leave a
  // failure pending. It has to be taken before the next step can run.
  EXPECT_EQ(readBytes(file, into.data(), 8, true), 3u);
  EXPECT_EQ(into[0], 2);
  EXPECT_EQ(takeFileResult(), fileResult::unexpectedEnd);
  seekTo(file, 4);  // the end itself is allowed
  EXPECT_EQ(pendingFileResult(), 0);
  seekTo(file, 5);
  EXPECT_EQ(takeFileResult(), fileResult::seekBeyondEnd);
  closeFile(file);
  EXPECT_EQ(file.handle, 0);

  LoaderFile missing = openForReading("NONE.BIN");
  // Handle 0 stands for no open file, both after a failed open and after closeFile.
  EXPECT_EQ(missing.handle, 0);
  EXPECT_EQ(takeFileResult(), fileResult::notFound);
}

TEST(FileSteps, PendingFailureKeepsLaterStepsFromRunning) {
  LoaderMachine m;
  m.writeFile("data.bin", {1, 2});
  // The file exists, so only the pending code can keep it from opening; that code must also
  // survive the attempt.
  setFileResult(fileResult::unexpectedEnd);
  LoaderFile file = openForReading("DATA.BIN");
  EXPECT_EQ(file.handle, 0);
  EXPECT_EQ(takeFileResult(), fileResult::unexpectedEnd);
}

}  // namespace
}  // namespace mirtax::testing
