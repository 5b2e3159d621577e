// Taking over a standard stream that is no terminal: nothing to put in raw
// mode, but the restore sequence is still written on the way out.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/host/tty.h"

namespace {

TEST(TtyTakeOver, ANonTerminalGetsTheRestoreSequenceBack) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  // No take sequence: the default, an empty view.
  EXPECT_FALSE(pc::tty::takeOver(in[0], out[1], "\x1b[0m"));
  EXPECT_TRUE(pc::tty::takenOver());
  pc::tty::giveBack();
  EXPECT_FALSE(pc::tty::takenOver());
  char buffer[16] = {};
  ssize_t n = read(out[0], buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, size_t(n > 0 ? n : 0)), "\x1b[0m");
  for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
}

}  // namespace
