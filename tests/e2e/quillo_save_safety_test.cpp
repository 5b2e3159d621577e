// Saving under hostile conditions: runs killed at random moments of repeated
// saves, and saves and compilations onto a full disk. The file saved holds
// its complete old or new content after every run.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <random>
#include <string>

#include "tests/e2e/program_run.h"

namespace quillo::e2e {
namespace {

using namespace pcrun;

// `size` bytes of CR LF lines ending in a Ctrl-Z: a text the editor loads
// and writes back byte for byte.
std::string TextOf(size_t size) {
  std::string text;
  for (int i = 0; text.size() + 100 < size; ++i)
    text += "Line " + std::to_string(10000 + i) + " of a long help source, with words in it.\r\n";
  text += std::string(size - 1 - text.size(), 'z');
  return text + "\x1A";
}

// `bytes` is `original` after `x` characters were typed at its start.
bool IsWhole(const std::string& bytes, const std::string& original) {
  size_t typed = bytes.find_first_not_of('x');
  return typed != std::string::npos && bytes.compare(typed, std::string::npos, original) == 0;
}

// quillo started headless on `drive`, ended by `signal` after `delay`;
// returns how it ended (128 + the signal when the signal ended it).
int RunKilled(const fs::path& drive, const std::string& file, const fs::path& keys, int signal,
              std::chrono::microseconds delay) {
  std::vector<std::string> variables = environmentWithoutPcSettings();
  variables.push_back("PCHOST_DISPLAY=headless");
  variables.push_back("PCHOST_DRIVE_C=" + drive.string());
  variables.push_back("PCHOST_KEYS_FILE=" + keys.string());
  pid_t pid = spawnProgram({PCHOST_BINARY_DIR "/quillo", {file}, variables, {}, {}, drive});
  if (pid == 0) return -1;
  std::this_thread::sleep_for(delay);
  kill(pid, signal);
  return waitForEnd(pid);
}

// Names the editor may leave next to NOTE.HLS: its backup and its scratch
// files (NOTE.$$$, NOTE.$$1 to NOTE.$$9, in either case).
bool IsSaveFile(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "NOTE.HLS" || upper == "NOTE.BAK" || upper == "NOTE.$$$") return true;
  return upper.size() == 8 && upper.rfind("NOTE.$$", 0) == 0 && upper[7] >= '1' && upper[7] <= '9';
}

class KilledWhileSaving : public ::testing::TestWithParam<int> {};

TEST_P(KilledWhileSaving, TheFileIsWholeAfterEveryRun) {
  const int signal = GetParam();
  const std::string original = TextOf(58'000);
  ASSERT_EQ(original.size(), 58'000u);
  Scratch scratch;
  writeFile(scratch.drive() / "NOTE.HLS", original);
  // Saves of two texts in turn, far more than the run has time for.
  std::string keys;
  for (int i = 0; i < 5000; ++i) keys += "x<F2><BS><F2>";
  writeFile(scratch.path() / "keys", keys);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("moments from seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(2'000, 100'000);  // microseconds
  for (int run = 0; run < 30; ++run) {
    int status = RunKilled(scratch.drive(), "NOTE.HLS", scratch.path() / "keys", signal,
                           std::chrono::microseconds(moment(random)));
    EXPECT_EQ(status, 128 + signal) << "run " << run << " ended before the signal";
    ASSERT_TRUE(fs::exists(scratch.drive() / "NOTE.HLS")) << "run " << run;
    ASSERT_TRUE(IsWhole(readFile(scratch.drive() / "NOTE.HLS"), original)) << "run " << run;
    if (fs::exists(scratch.drive() / "NOTE.BAK")) {
      ASSERT_TRUE(IsWhole(readFile(scratch.drive() / "NOTE.BAK"), original)) << "run " << run;
    }
    for (const std::string& name : scratch.driveEntries())
      EXPECT_TRUE(IsSaveFile(name)) << name << " after run " << run;
  }
  // The next save that completes takes away what the killed runs left.
  Outcome last = runQuillo(scratch, {"NOTE.HLS"}, {{"PCHOST_KEYS", "x<BS><F2><A-x>"}});
  EXPECT_EQ(last.status, 0) << last.errors;
  EXPECT_EQ(scratch.driveEntries(), (Lines{"NOTE.BAK", "NOTE.HLS"}));
  EXPECT_TRUE(IsWhole(readFile(scratch.drive() / "NOTE.HLS"), original));
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWhileSaving, ::testing::Values(SIGTERM, SIGHUP, SIGKILL),
                         [](const auto& info) {
                           return info.param == SIGTERM  ? std::string("SIGTERM")
                                  : info.param == SIGHUP ? std::string("SIGHUP")
                                                         : std::string("SIGKILL");
                         });

// Drive C: of a run on a small file system of its own, so that it can be
// filled; the test is skipped where mounting is not allowed.
class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (mount("tmpfs", scratch.drive().c_str(), "tmpfs", 0, "size=128k,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    mounted = true;
  }
  void TearDown() override {
    if (mounted && umount(scratch.drive().c_str()) != 0)
      umount2(scratch.drive().c_str(), MNT_DETACH);
  }

  // Takes up all the room left but `room` bytes (to a 4 KB page).
  void fill(size_t room) {
    fs::path filler = scratch.drive() / "FILLER";
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) == ssize_t(page.size())) {
    }
    ::close(fd);
    if (room) fs::resize_file(filler, fs::file_size(filler) / 4096 * 4096 - room);
  }

  Scratch scratch;
  bool mounted = false;
};

TEST_F(SmallDisk, ASaveThatDoesNotFitLeavesTheFileAsItWas) {
  const std::string original = TextOf(20'000);
  writeFile(scratch.drive() / "NOTE.HLS", original);
  for (size_t room : {size_t(0), size_t(8192)}) {
    SCOPED_TRACE(room);
    fill(room);
    Outcome run = runQuillo(scratch, {"NOTE.HLS"}, {{"PCHOST_KEYS", "x<F2><dump><Esc><A-x>n"}});
    EXPECT_EQ(run.status, 0) << run.errors;
    Lines box = splitLines(readFile(scratch.path() / "dump.1"));
    bool told = false;
    for (const std::string& line : box)
      told |= line.find("Error while writing output to C:\\NOTE.HLS") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_TRUE(readFile(scratch.drive() / "NOTE.HLS") == original);
    EXPECT_EQ(scratch.driveEntries(), (Lines{"FILLER", "NOTE.HLS"}));
    fs::remove(scratch.drive() / "FILLER");
  }
  // With room again the same save goes through.
  Outcome run = runQuillo(scratch, {"NOTE.HLS"}, {{"PCHOST_KEYS", "x<F2><A-x>"}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(readFile(scratch.drive() / "NOTE.HLS") == "x" + original);
  EXPECT_TRUE(readFile(scratch.drive() / "NOTE.BAK") == original);
}

TEST_F(SmallDisk, ACompilationThatDoesNotFitKeepsTheOldHelpFile) {
  std::string source = "!CATEGORY=A\r\n";
  for (int page = 1; page <= 40; ++page) {
    if (page > 1) source += "!PAGE " + std::to_string(page) + "\r\n";
    for (int row = 0; row < 20; ++row)
      source += " Page " + std::to_string(page) + ", row " + std::to_string(row) +
                ": some words of help text to fill a page of the help file.\r\n";
  }
  writeFile(scratch.drive() / "SOLAR.HLS", source);
  writeFile(scratch.drive() / "SOLAR.HLP", "the help file from before");
  // No byte fits, or the first part of the help file does.
  for (size_t room : {size_t(0), size_t(8192)}) {
    SCOPED_TRACE(room);
    fill(room);
    Outcome run = runQuillo(scratch, {"SOLAR.HLS", "/d"});
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.errorLines(), Lines{"quillo: Disk full writing SOLAR.HLP"});
    EXPECT_EQ(readFile(scratch.drive() / "SOLAR.HLP"), "the help file from before");
    EXPECT_EQ(scratch.driveEntries(), (Lines{"FILLER", "SOLAR.HLP", "SOLAR.HLS"}));
    fs::remove(scratch.drive() / "FILLER");
  }
  Outcome run = runQuillo(scratch, {"SOLAR.HLS", "/d"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(scratch.drive() / "SOLAR.HLP").substr(0, 3), "QV1");
  EXPECT_EQ(scratch.driveEntries(), (Lines{"SOLAR.HLP", "SOLAR.HLS"}));
}

}  // namespace
}  // namespace quillo::e2e
