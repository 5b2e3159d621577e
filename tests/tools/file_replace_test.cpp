// How sqz writes its files: a new content replaces the old one whole or not at
// all (a full disk leaves the old file as it was and no file where there was
// none), through symbolic links, with the old file's permission bits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/dos_test_machine.h"
#include "tools/commands.h"

namespace sqz {
namespace {

namespace fs = std::filesystem;

// Checks the state of the disk after sqz has written over files, both when it succeeds and when it
// is stopped halfway. Most tests call runCommand in the test process; the kill test starts the
// real program, since a signal would otherwise end the test itself. The usual pattern is to record
// the contents and the directory listing, run a command, and compare both again. The listing
// matters as much as the contents, because it reveals scratch files left behind.
struct Outcome {
  int status;
  std::string err;
};

// Callers put fs::path values straight into the list; on POSIX systems a path converts to
// std::string by itself. Standard output is dropped, as these tests look at files and error
// messages.
Outcome sqz(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = runCommand(args, out, err);
  return {status, err.str()};
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Sorted because directory iteration has no fixed order. Names starting with a dot are included,
// so hidden scratch files show up in comparisons.
std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> all;
  for (const auto& f : fs::directory_iterator(dir)) all.push_back(f.path().filename());
  std::sort(all.begin(), all.end());
  return all;
}

// ANSI art of 1920 cells that repeat nowhere: close to the largest image.
std::string busyArt(unsigned seed) {
  // Starts on row 2; the 1920 cells then fill 24 rows of 80 columns.
  std::string art = "\r\n";
  for (int i = 0; i < 1920; ++i) {
    // A small generator that relies on unsigned wrap-around, so a seed gives the same art in every
    // run. Colours and letter come from the higher bits, as the low bits of such a generator
    // repeat quickly.
    seed = seed * 1103515245u + 12345u;
    art += "\x1b[3" + std::to_string(seed >> 16 & 7) + ";4" + std::to_string(seed >> 20 & 7) + "m";
    art += char('A' + (seed >> 24) % 26);
  }
  return art;
}

TEST(FileReplace, WritesThroughALinkAndKeepsThePermissionBits) {
  pc::testing::TempDir dir;
  fs::path d = dir.path();
  put(d / "art.ans", "\r\nnew");
  // The old content is no image at all: make replaces it without needing to understand it.
  put(d / "real.sqz", "old");
  fs::permissions(d / "real.sqz", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real.sqz", d / "link.sqz");

  Outcome r = sqz({"make", d / "art.ans", d / "link.sqz"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Renaming a scratch file onto the link's own name would turn the link into a regular file and
  // leave real.sqz with its old content.
  EXPECT_TRUE(fs::is_symlink(d / "link.sqz"));
  EXPECT_NE(contents(d / "real.sqz"), "old");
  EXPECT_EQ(fs::status(d / "real.sqz").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_EQ(sqz({"pack", d / "a.lib", "A=" + (d / "real.sqz").string()}).status, 0);
  fs::permissions(d / "a.lib",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(sqz({"pack", d / "a.lib", "B=" + (d / "real.sqz").string()}).status, 0);
  EXPECT_EQ(fs::status(d / "a.lib").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(d), (std::vector<std::string>{"a.lib", "art.ans", "link.sqz", "real.sqz"}));

  // A new file gets the usual bits: what the umask leaves of rw-rw-rw-.
  mode_t mask = umask(022);
  ASSERT_EQ(sqz({"make", d / "art.ans", d / "fresh.sqz"}).status, 0);
  umask(mask);
  EXPECT_EQ(fs::status(d / "fresh.sqz").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

// A small file system of its own, unmounted at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    // Mounting needs privileges that a test run may lack. A failure is therefore recorded for the
    // caller, who can skip the test; errno is read before another call can change it.
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount(path_.c_str());
  }
  // A copy would unmount the same path a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

  // Takes every byte left.
  void fill() {
    std::string block(4096, 'f');
    FILE* f = std::fopen((fs::path(path_) / "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Without a buffer a write that does not fit is reported at once, so the loop ends at the
    // first short block.
    std::setvbuf(f, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
  }

 private:
  std::string path_, error_;
  bool mounted_ = false;
};

TEST(FileReplace, AFullDiskLeavesTheOldFilesAsTheyWere) {
  pc::testing::TempDir work, disk;
  fs::path w = work.path(), d = disk.path();
  std::vector<std::string> images;
  // The images are made in the work directory before the small disk exists, so they take none of
  // its 64k and stay readable when it is full.
  for (unsigned i = 0; i < 5; ++i) {
    std::string name = "s" + std::to_string(i);
    put(w / (name + ".ans"), busyArt(i));
    ASSERT_EQ(sqz({"make", w / (name + ".ans"), w / (name + ".sqz")}).status, 0);
    images.push_back(w / (name + ".sqz"));
  }
  // Declared after the directories and so destroyed before them: the disk is unmounted by the time
  // the destructor of its mount point runs.
  SmallDisk small(d);
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.error();

  std::vector<std::string> pack = {"pack", d / "old.lib"};
  pack.insert(pack.end(), images.begin(), images.end() - 1);
  ASSERT_EQ(sqz(pack).status, 0);
  ASSERT_EQ(sqz({"make", w / "s0.ans", d / "old.sqz"}).status, 0);
  std::string library = contents(d / "old.lib"), image = contents(d / "old.sqz");
  // Makes sure the library spans several 4096-byte blocks, so that its replacement cannot fit into
  // a leftover corner of the disk.
  ASSERT_GT(library.size(), 4u * 3000);
  small.fill();

  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // Puts s4 in the place of s3 and adds s3 behind it. The new library has five images instead of
  // four, so even a partly written one would differ from the old.
  pack.back() = images.back();
  pack.push_back(images[3]);
  const std::vector<Case> cases = {
      {"pack over a library", pack},
      {"make over an image", {"make", w / "s1.ans", d / "old.sqz"}},
      {"make a new image", {"make", w / "s1.ans", d / "new.sqz"}},
      {"ansi to a new file", {"ansi", w / "s1.sqz", d / "new.ans"}},
  };
  for (const Case& c : cases) {
    Outcome r = sqz(c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find("disk full"), std::string::npos) << c.what << ": " << r.err;
  }
  // Compared inside EXPECT_TRUE so that a failure prints a short message and not thousands of
  // binary bytes.
  EXPECT_TRUE(contents(d / "old.lib") == library) << "the library changed";
  EXPECT_TRUE(contents(d / "old.sqz") == image) << "the image changed";
  // Neither the new files nor a scratch file may remain; filler is the test's own.
  EXPECT_EQ(names(d), (std::vector<std::string>{"filler", "old.lib", "old.sqz"}));
  EXPECT_EQ(sqz({"list", d / "old.lib"}).status, 0);
}

// Runs the sqz program with these arguments and ends it with `signal` after
// `delay` microseconds (if it is still running); its exit status.
int runAndKill(const std::vector<std::string>& args, int signal, useconds_t delay) {
  std::string program = std::string(PCHOST_BINARY_DIR) + "/sqz";
  std::vector<char*> argv = {program.data()};
  // The argument pointers point into these strings, so the copy must be complete before they are
  // taken and must live until the fork.
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execv(program.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stream buffers inherited from
    // the test process.
    _exit(127);
  }
  usleep(delay);
  // A child that has already ended stays a zombie until waitpid, so its process number cannot yet
  // belong to another process and the signal does no harm.
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  // This is the raw wait status: 0 means a normal end with exit code 0, and other values need
  // macros such as WIFSIGNALED.
  return status;
}

TEST(FileReplace, AKilledPackLeavesTheOldOrTheNewLibrary) {
  pc::testing::TempDir dir;
  fs::path d = dir.path();
  std::vector<std::string> small = {"pack", d / "lib.lib"}, large = small;
  for (unsigned i = 0; i < 60; ++i) {
    std::string ans = d / ("s" + std::to_string(i % 6) + ".ans");
    std::string sqzFile = d / ("s" + std::to_string(i % 6) + ".sqz");
    if (i < 6) {
      put(ans, busyArt(i));
      ASSERT_EQ(sqz({"make", ans, sqzFile}).status, 0);
    }
    // Sixty entries share six image files, so explicit names S0 to S59 keep them distinct. The
    // small library takes the first 20 and the large one all 60.
    std::string entry = "S" + std::to_string(i) + "=" + sqzFile;
    if (i < 20) small.push_back(entry);
    large.push_back(entry);
  }
  // The large library is made first and the small one last. Both reference contents are then
  // known, and the old library is the one in place when the file names are recorded.
  ASSERT_EQ(sqz(large).status, 0);
  std::string newLibrary = contents(d / "lib.lib");
  ASSERT_EQ(sqz(small).status, 0);
  std::string oldLibrary = contents(d / "lib.lib");
  std::vector<std::string> files = names(d);

  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(runAndKill(large, 0, 0), 0);  // signal 0 kills nothing: the time of a whole run
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start)
                   .count();
  std::mt19937 random(16);
  for (int signal : {SIGTERM, SIGHUP, SIGKILL}) {
    int killed = 0;
    for (int run = 0; run < 30; ++run) {
      ASSERT_EQ(sqz(small).status, 0);
      // The delay falls anywhere from 0 to the time of a whole run, so signals arrive during
      // start-up, during writing and after the replacement.
      int status = runAndKill(large, signal, useconds_t(random() % (whole + 1)));
      killed += WIFSIGNALED(status);
      std::string now = contents(d / "lib.lib");
      // Either library is right, depending on whether the signal came before or after the
      // replacement; a mixture or a shortened file is not.
      ASSERT_TRUE(now == oldLibrary || now == newLibrary)
          << "signal " << signal << " run " << run << ": a library of " << now.size() << " bytes";
      // SIGKILL cannot be held back: it may leave a scratch file.
      if (signal == SIGKILL)
        for (const std::string& f : names(d))
          if (f.starts_with(".lib.lib.sqz-")) fs::remove(d / f);
      // After SIGTERM and SIGHUP nothing has been removed here, so the program itself must have
      // cleared its scratch file.
      ASSERT_EQ(names(d), files) << "signal " << signal << " run " << run;
    }
    // The count is printed and not checked, because how many runs finish before their signal
    // depends on the machine's timing.
    std::cout << "signal " << signal << ": " << killed << " of 30 runs ended by it\n";
  }
}

}  // namespace
}  // namespace sqz
