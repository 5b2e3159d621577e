#include "platform/host/printer_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/child_process.h"
#include "platform/pc.h"
#include "tests/platform/fake_frontend.h"

namespace pc {
namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

TEST(ChildPrinterFifoTest, IsAFifoThatWritersOpenAndThatGoesAway) {
  std::string path, directory;
  {
    PrinterFifo fifo;
    ASSERT_TRUE(fifo.valid());
    path = fifo.path();
    directory = path.substr(0, path.rfind('/'));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The PC holds it open for reading, so a writer neither blocks nor fails,
    // and once the writer has gone the PC's side reads no end of file.
    int w = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(w, 0);
    ASSERT_EQ(write(w, "xy", 2), 2);
    close(w);
    char buf[8];
    EXPECT_EQ(read(fifo.fd(), buf, sizeof buf), 2);
    EXPECT_EQ(read(fifo.fd(), buf, sizeof buf), -1);  // nothing, without blocking
    EXPECT_EQ(errno, EAGAIN);
  }
  EXPECT_FALSE(exists(path));
  EXPECT_FALSE(exists(directory));
}

TEST(ChildPrinterFifoTest, OnePerPcAndANewOneForTheNextPc) {
  std::string first;
  std::optional<testing::FakeFrontEnd> fe;
  fe.emplace();
  {
    Pc machine(Settings{}, *fe);
    PrinterFifo& a = printerFifoOf(machine);
    EXPECT_EQ(&printerFifoOf(machine), &a);
    first = a.path();
  }
  Pc next(Settings{}, *fe);
  EXPECT_NE(printerFifoOf(next).path(), first);
  EXPECT_FALSE(exists(first));
}

}  // namespace
}  // namespace pc
