// Standard input of a child of the PC: keys and cursor position reports mixed.
#include "catalog/client/key_input.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace catalog::client {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Closing the write end is what lets the reader see end of input; the -1 keeps the destructor
  // from closing the descriptor twice.
  void end() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  int reader() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

TEST(KeyInput, KeysAroundAPositionReportAreKept) {
  Pipe in;
  KeyInput keys(in.reader());
  // The report sits between keys, so the wait has to read past a and b and hold them for readKey,
  // in order.
  in.send("ab\x1b[12;40Rc\x1bOP");
  EXPECT_TRUE(keys.waitForPositionReport(1000));
  EXPECT_EQ(keys.readKey(), 'a' | 0x1E00);
  EXPECT_EQ(keys.readKey(), 'b' | 0x3000);
  EXPECT_EQ(keys.readKey(), 'c' | 0x2E00);
  EXPECT_EQ(keys.readKey(), 0x3B00);  // F1
}

TEST(KeyInput, AReportInPiecesIsWaitedFor) {
  Pipe in;
  KeyInput keys(in.reader());
  in.send("\x1b[3");
  // Running out of time must not discard the bytes already read: the later ;1R only makes a report
  // together with them.
  EXPECT_FALSE(keys.waitForPositionReport(50));
  in.send(";1R");
  EXPECT_TRUE(keys.waitForPositionReport(1000));
}

TEST(KeyInput, ALoneEscIsAKeyAndTheEndIsZero) {
  Pipe in;
  KeyInput keys(in.reader());
  in.send("\x1b");
  // The pipe is still open with nothing after the Esc, so readKey has to stop waiting for a
  // sequence.
  EXPECT_EQ(keys.readKey(), 0x011B);
  in.end();
  EXPECT_EQ(keys.readKey(), 0);
  EXPECT_FALSE(keys.waitForPositionReport(100));
}

}  // namespace
}  // namespace catalog::client
